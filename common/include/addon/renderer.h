// Turns the screen model into the bytes a terminal needs to show it.
//
// On a terminal: until the model is first cleared the console does not
// know what the terminal shows, so printed text is streamed at the
// terminal's own cursor; from the first clear on, present() sends only the
// cells that differ from what the terminal last showed. When output is not
// a terminal, only the printed characters and line ends come out, as plain
// lines with no escape sequence at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "addon/screen_model.h"
#include "addon/terminal_port.h"

namespace addon {

// What the cursor mark should look like after the update.
struct CursorMark {
  bool visible = false;
  bool insert_shape = false;  // block in insert mode, underline otherwise
  int row = 1;                // 1-24
  int col = 1;                // 1-80
};

class Renderer : private ScreenModel::Listener {
 public:
  // Attaches itself to the model as its listener.
  Renderer(ScreenModel& model, bool output_is_terminal);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The bytes that bring the terminal up to date: streamed text first, then
  // the changed cells (clipped to the window), then the cursor mark.
  std::string present(const CursorMark& mark, WindowSize window);
  // The terminal's content is unknown (resize, continue after a stop):
  // the next present() paints the whole screen.
  void invalidate();
  // The bytes that give the terminal back: default colours, the cursor
  // shown in its default shape at the model's cursor.
  std::string restore_bytes() const;
  // What the user typed into a line entry, for the streamed and plain
  // output (the line editor draws into the model with its listener muted):
  // the text, and a line end when asked. Nothing once the screen is known.
  void stream_typed(std::string_view text, bool line_end);
  // The terminal bell.
  static constexpr const char* kBell = "\a";

 private:
  void on_char(std::uint8_t code, CellAttr attr) override;
  void on_line_end() override;
  void on_clear() override;

  ScreenModel& model_;
  bool terminal_;
  std::string stream_;                    // text streamed before the first clear
  std::array<Cell, kScreenRows * kScreenCols> front_{};  // what the terminal shows
  bool front_known_ = false;
  bool full_repaint_ = false;
  std::uint64_t seen_scrolls_ = 0;
  CellAttr term_attr_{};
  bool term_attr_known_ = false;
  int term_row_ = 0;
  int term_col_ = 0;
  int cursor_shown_ = -1;  // -1 unknown, 0 hidden, 1 shown
  int cursor_shape_ = -1;  // -1 unknown, 0 underline, 1 block
};

}  // namespace addon
