// Turns the screen model into the bytes a terminal needs to show it.
//
// Until the model is first cleared the console does not know what the
// terminal shows, so printed text is streamed at the terminal's own
// cursor; from the first clear on, present() sends only the cells that
// differ from what the terminal last showed.
//
// The terminal's traits decide three things: a terminal that erases in its
// own colours (not the current ones) gets every cell painted, with erasing
// only ever done in its own colours; one that takes the cursor's colour
// gets it set to light grey while the typed-line cursor shows, where its
// own colour can be given back (OSC 112, or the colour it answered when
// asked); one that is not in UTF-8 gets an ASCII stand-in for every glyph
// outside ASCII. The cursor's style and colour are asked for (where the
// terminal answers or ignores the question) just before they are first
// changed, and given back at the end only when they were changed. One
// whose cursor colour can neither be set nor told (traits'
// draws_cursor_mark) gets the typed-line cursor drawn as a cell: in
// reverse video in insert mode, underlined in overwrite mode, with the
// terminal's own cursor hidden; the give-back draws that cell plain again.
//
// The work is split by concern: renderer.cpp streams and paints,
// renderer_blink.cpp blinks where the terminal does not, renderer_cursor.cpp
// sets the cursor or draws the mark, renderer_notice.cpp shows the window
// notice, and renderer_give_back.cpp gives the terminal back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/cursor_answers.h"
#include "screen/screen_model.h"
#include "screen/screen_output.h"
#include "screen/terminal_traits.h"

namespace addon {

class Renderer final : public ScreenOutput, private ScreenModel::Listener {
 public:
  // Attaches itself to the model as its listener.
  explicit Renderer(ScreenModel& model, TerminalTraits traits = TerminalTraits{});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The bytes that bring the terminal up to date: streamed text first, then
  // the changed cells (clipped to the window), then the cursor mark. A
  // window of another size than last time is painted whole. Before the
  // first clear the mark is only shown or hidden: where the shell left the
  // cursor is not known, so it is never moved.
  std::string present(const CursorMark& mark, WindowSize window) override;
  void ring_bell() override { bell_pending_ = true; }
  // Clears the terminal and shows the rows, one from each of its top rows,
  // in the normal colour with the cursor hidden.
  std::string present_notice(const std::vector<std::string>& rows, WindowSize window) override;
  // The terminal's content is unknown (resize, continue after a stop):
  // the next present() paints the whole screen.
  void invalidate() override;
  // The bytes that give the terminal back: the cursor shown in its default
  // shape (and colour) at the model's cursor (column 81 shows in column
  // 80), and, last, the attributes reset and the screen erased from the
  // end of the program's text on, so that what follows is in the
  // terminal's own colours.
  std::string restore_bytes() const override;
  // Where the terminal does not blink, blinking text is steady, shown in
  // one phase and blank in the other; the next present() sends the cells
  // that change with the phase.
  bool has_text_to_blink() const override;
  void show_blinking_text(bool shown) override { blink_text_shown_ = shown; }
  // As restore_bytes, with the cursor at the start of the row after the
  // text (the screen scrolls one row where the text reaches its end).
  std::string interrupted_restore_bytes() const override;
  // The terminal's cursor style (DCS 1 $ r n SP q) and cursor colour
  // (OSC 12 ; colour): what the give-back sets again.
  void take_answer(std::string_view answer) override;
  bool awaits_answer() const override { return answers_.awaited(); }

 private:
  // ---- renderer.cpp: the stream before the first clear, the diff and paint ----
  void on_char(std::uint8_t code, CellAttr attr) override;
  void on_line_end() override;
  void on_clear() override;

  // Before the first streamed byte: off the terminal's bottom row.
  void start_stream();
  // Streams one character at the terminal's own cursor (before the screen
  // is known).
  void stream_char(std::uint8_t code, CellAttr attr);
  // Clears the terminal (in black where it erases in the current colour)
  // and takes the front buffer as what the erase left.
  void clear_terminal(std::string& out);
  // Follows the model's scrolling with the terminal's own, when that is
  // cheaper than drawing the moved rows again.
  void follow_scroll(std::string& out, std::uint64_t scrolls);
  // Sends every visible cell that looks different from the front buffer,
  // but for the one at (skip_row, skip_col), where the mark is drawn.
  void paint_changes(std::string& out, int skip_row, int skip_col);
  void put_cell(std::string& out, int row, int col);
  // The cheapest bytes that bring the terminal's cursor to (row, col).
  void move_to(std::string& out, int row, int col);
  // Bytes to redraw the cells [from, to) of a row in the terminal's
  // current colour, or kNoWay when one of them needs another colour.
  std::size_t redraw_cost(int row, int from, int to) const;
  void redraw(std::string& out, int row, int from, int to);
  static constexpr std::size_t kNoWay = static_cast<std::size_t>(-1);
  // Sets the terminal's colour so that the cell comes out right, naming
  // only what changes once the terminal's colour is known.
  void set_attribute_for(std::string& out, const Cell& cell);
  void set_attribute(std::string& out, CellAttr attr);
  // The terminal's own default colours; the attribute is unknown after it.
  void reset_attribute(std::string& out);
  // The bytes of a cell's glyph on this terminal.
  std::string_view glyph(std::uint8_t code) const;
  // What an erase leaves in the cells, for the front buffer, when it is
  // done in the colours of the model's cell at (row, col); and the
  // colours set for it.
  Cell erased_cell(int row, int col) const;
  void erase_with(std::string& out, const Cell& erased);
  Cell& front_at(int row, int col);
  int visible_rows() const;
  int visible_cols() const;

  // ---- renderer_blink.cpp: the program's own blinking ----
  // The model's cell as this terminal is to show it: where the program
  // blinks, without the attribute, and blank in the blank phase.
  Cell as_shown(const Cell& cell) const;
  // In the blank phase, the bytes that draw the blinking text again.
  std::string hidden_text_back() const;

  // ---- renderer_cursor.cpp: the cursor's colour and style, the drawn mark ----
  void place_mark(std::string& out, const CursorMark& mark);
  // Whether the mark is drawn as a cell of the screen (and where), not by
  // the terminal's cursor.
  bool draws_mark(const CursorMark& mark) const;
  std::pair<int, int> mark_cell_of(const CursorMark& mark) const;
  // The mark's cell drawn with its attribute, unless it shows so already.
  void draw_mark_cell(std::string& out, int row, int col, bool insert);
  // For the give-back: the mark's cell drawn plain.
  void append_plain_mark_cell(std::string& out) const;
  // The cursor's colour set, asked for first where it is asked.
  void set_cursor_colour(std::string& out);
  // A sequence for the cursor's colour, wrapped where it must pass GNU
  // screen.
  void append_colour_sequence(std::string& out, std::string_view sequence) const;

  // ---- renderer_give_back.cpp: the terminal given back ----
  std::string give_back(bool fresh_row) const;
  // Where the screen is erased when it is given back (row, column), or
  // nothing when the text reaches the window's end.
  std::optional<std::pair<int, int>> erase_start() const;
  // The rows whose cells right of the screen's 80 columns are erased into
  // the terminal's own colours at the give-back: where the clear in black
  // painted them, above the rows the final erase covers.
  int rows_to_erase_right(std::optional<std::pair<int, int>> erase_from) const;

  ScreenModel& model_;
  TerminalTraits traits_;
  bool cursor_colour_set_ = false;      // the colour is light grey now
  bool cursor_colour_changed_ = false;  // it was set at some time
  bool cursor_style_changed_ = false;
  CursorAnswers answers_;  // what the terminal said of its own cursor
  bool blink_text_shown_ = true;
  std::string pending_;  // streamed text and the first clear, for the next present
  std::array<Cell, kScreenRows * kScreenCols> front_{};  // what the terminal shows
  bool front_known_ = false;
  bool stream_started_ = false;
  bool bell_pending_ = false;
  bool full_repaint_ = false;
  std::uint64_t seen_scrolls_ = 0;
  WindowSize window_{};
  bool window_known_ = false;
  CellAttr term_attr_{};
  bool term_attr_known_ = false;
  int term_row_ = 0;  // the terminal's cursor; 0 when not known
  int term_col_ = 0;
  int cursor_shown_ = -1;           // -1 unknown, 0 hidden, 1 shown
  int cursor_shape_ = -1;           // -1 unknown, 0 underline, 1 block
  int notice_end_row_ = 0;          // the row below a notice on the terminal; 0 when none
  bool notice_below_text_ = false;  // that row is free of the notice's text
  // The cell drawn as the mark (its front cell matches no model cell, so
  // it is painted plain once the mark leaves it); row 0 when none.
  int mark_row_ = 0;
  int mark_col_ = 0;
  bool mark_insert_ = false;
  Cell mark_cell_{};  // the model's cell as it showed under the mark
};

}  // namespace addon
