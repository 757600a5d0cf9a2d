// The 80x25 text screen as the programs see it: cells of code-page-437
// character codes with a colour attribute, a teleprinter cursor and the
// current colour. Pure state, no input or output; the renderer paints it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace addon {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kTextRows = 24;  // printing never goes below this row

// What a cell looks like: foreground 0-15, background 0-7, blinking or not.
struct CellAttr {
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool blink = false;
  friend bool operator==(const CellAttr&, const CellAttr&) = default;
};

struct Cell {
  std::uint8_t code = 32;
  CellAttr attr{};
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenModel {
 public:
  ScreenModel();

  // Cells and cursor, rows and columns counted from 1. The cursor column
  // runs to 81, which means the row is full and the next character wraps.
  const Cell& cell(int row, int col) const;
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }

  CellAttr current_attr() const { return attr_; }
  void set_current_attr(CellAttr attr) { attr_ = attr; }

  // Writes one character at the cursor in the current colour, wrapping
  // first when the row is full.
  void put_char(std::uint8_t code);
  // Moves to column 1 of the next row; on row 24 the text area scrolls.
  void line_end();
  // A text item: starts on the next row when it does not fit into the rest
  // of this one (unless the cursor is in column 1), then its characters.
  void print_item(std::string_view text);
  // Characters one by one, with no fit rule (prompts, number fields).
  void write_chars(std::string_view text);
  // Blanks all 25 rows in the current colour; cursor to row 1, column 1.
  void clear();
  // Moves rows 2-24 up by one and blanks row 24 in the current colour.
  void scroll_text_area();

  // Free positioning, for the line editor's redraw of its own entry only.
  void set_cursor(int row, int col);
  // One cell written in place in the current colour, for the same redraw:
  // the cursor stays and no listener hears it, since it is not printed text.
  void place_char(int row, int col, std::uint8_t code);
  // Tells the listener the characters of a line entry once it is finished
  // (its cells were placed, not printed); the cells do not change.
  void echo_entry(std::string_view typed);

  // True once clear() has run: from then on every cell's content is known.
  bool has_been_cleared() const { return cleared_; }
  // Counts scrolls of the text area, for painters that follow the content.
  std::uint64_t scroll_count() const { return scrolls_; }

  // Someone who wants to see every character and line end as it is printed
  // (the plain transcript, and the renderer before the first clear).
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void on_char(std::uint8_t code, CellAttr attr) = 0;
    virtual void on_line_end() = 0;
    virtual void on_clear() = 0;
  };
  void set_listener(Listener* listener) { listener_ = listener; }

 private:
  Cell& at(int row, int col);
  std::array<Cell, kScreenRows * kScreenCols> cells_{};
  int row_ = kTextRows;
  int col_ = 1;
  CellAttr attr_{};
  bool cleared_ = false;
  std::uint64_t scrolls_ = 0;
  Listener* listener_ = nullptr;
};

}  // namespace addon
