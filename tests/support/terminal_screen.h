// A real terminal emulator in memory (libvterm): whatever bytes a program
// or the renderer writes are fed to it, and a test reads back the screen a
// user would see: characters, colours, blinking, the cursor mark, bells.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace addon::testing {

// One cell as the emulator holds it. fg/bg are palette indexes 0 to 15, or
// -1 when the cell has the terminal's default colour (or a direct RGB one).
struct ScreenCell {
  char32_t ch = U' ';
  int fg = -1;
  int bg = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
};

enum class CursorShape { kBlock, kUnderline, kBar };

class TerminalScreen {
 public:
  TerminalScreen(int rows, int cols);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void feed(std::string_view bytes);
  // A new window size; the content is kept where it fits.
  void resize(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Rows and columns from 1. A cell outside the screen reads as a blank.
  ScreenCell cell(int row, int col) const;
  // The whole row, trailing blanks included, as UTF-8.
  std::string row_text(int row) const;
  std::string row_text_trimmed(int row) const;
  // Every row, trimmed and numbered, for failure messages.
  std::string screen_text() const;
  // Every row in full, one after the other with nothing between: a message
  // that the terminal wrapped onto the next row reads as one run of text,
  // wherever the wrap fell.
  std::string flowing_text() const;

  // The bytes this terminal sends for a key (a VTermKey, with VTermModifier
  // bits) in the modes the program has set, such as the keypad transmit
  // mode: what a user's key press would send now.
  std::string key_sequence(int vterm_key, int modifiers = 0) const;

  int cursor_row() const;  // 1-based
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  int bell_count() const { return bells_; }

 private:
  friend struct TerminalScreenCallbacks;

  int rows_;
  int cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::kBlock;
  int bells_ = 0;
};

}  // namespace addon::testing
