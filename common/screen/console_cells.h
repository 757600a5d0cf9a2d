// The window of a console of cells, as the program wants it to look. The
// renderer brings a terminal up to date with the few escape sequences that
// every terminal knows; a console of cells has no use for them, so this
// image takes those bytes in (colours, cursor moves, clear, scroll region,
// cursor mark, glyphs) and keeps the cells they stand for. What differs
// from what the console shows then goes out as runs of changed cells.
//
// The console has no blinking attribute: blinking cells are shown with
// their text or blank, as the blink phase says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace addon {

// One cell as the console takes it: a UTF-16 glyph and the PC attribute
// (foreground in bits 0-3, background in bits 4-6), and the blink flag.
struct ConsoleCell {
  char16_t glyph = u' ';
  std::uint8_t attribute = 0x07;
  bool blink = false;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// A run of cells of one row to write, 0-based.
struct CellRun {
  int row = 0;
  int col = 0;
  std::vector<ConsoleCell> cells;  // as they are to be shown (blink applied)
};

// The height of the console's cursor mark for a cursor shape of the image,
// in percent of the cell: the block over the lower half of the cell in
// insert mode, a low underline in overwrite mode, and for the default
// shape the height the console had before the program.
unsigned cursor_height_percent(int shape, unsigned default_percent);

class ConsoleCells {
 public:
  // The window's size and where the console's cursor stands (0-based).
  ConsoleCells(int rows, int cols, int cursor_row, int cursor_col);

  // Takes in renderer bytes. Cells written land in the image; nothing is
  // shown until take_runs.
  void apply(std::string_view bytes);
  // The window has another size: the image starts again, unknown, at it.
  void resize(int rows, int cols);

  // The runs of cells that differ from what the console shows, as the
  // blink phase wants them, taken as shown. Cells that no byte has touched
  // yet (what the console showed before the program) are left alone.
  std::vector<CellRun> take_runs();

  // Blinking cells show their text in the "on" phase and blanks otherwise.
  void set_blink_on(bool on) { blink_on_ = on; }
  bool blink_on() const { return blink_on_; }
  // Whether a blinking cell with a visible glyph is in the image.
  bool has_blinking_text() const;

  // The cursor mark, 0-based.
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  // 0 default shape, 1 block (insert mode), 2 underline.
  int cursor_shape() const { return cursor_shape_; }
  // Bells rung since the last call.
  int take_bells();

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const ConsoleCell& cell(int row, int col) const;

  // The attribute of an SGR state (what text written now would get).
  std::uint8_t current_attribute() const;

 private:
  void control(char c);
  void put_glyph(char32_t code_point);
  void csi(char final_byte);
  void sgr();
  void line_feed();
  void scroll_up(int top, int bottom);
  std::size_t index(int row, int col) const;
  int param(std::size_t i, int fallback) const;
  ConsoleCell shown_form(const ConsoleCell& cell) const;

  int rows_;
  int cols_;
  std::vector<ConsoleCell> wanted_;
  std::vector<ConsoleCell> shown_;
  std::vector<bool> touched_;  // written by the program: ours to keep up to date
  std::vector<bool> known_;    // shown_ holds what the console shows
  int row_ = 0;
  int col_ = 0;
  bool wrap_pending_ = false;
  int top_ = 0;  // scroll region, 0-based and inclusive
  int bottom_ = 0;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  bool blink_ = false;
  bool cursor_visible_ = true;
  int cursor_shape_ = 0;
  bool blink_on_ = true;
  int bells_ = 0;

  // Parser state.
  enum class State { kGround, kEscape, kCsi };
  State state_ = State::kGround;
  std::string params_;
  std::string intermediates_;
  char32_t utf8_value_ = 0;
  int utf8_left_ = 0;
};

}  // namespace addon
