// Arbitrary printing, colour and clearing do to the screen model what a
// plain, row-by-row reference of the teleprinter rules does: a character
// goes at the cursor (a full row first wraps); a line end goes to column 1
// of the next row, and on row 24 moves rows 2-24 up, blanking row 24 in the
// current colour and leaving row 25 alone; an item that does not fit into
// the rest of the row starts on the next one unless the cursor is in
// column 1; a clear blanks all 25 rows. Every cell, the cursor and the
// count of scrolls must agree after every operation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "screen/screen_model.h"

namespace {

// The rules spelt out as directly as they read, on rows of cells.
struct Reference {
  using Row = std::array<addon::Cell, 80>;
  std::array<Row, 25> rows{};  // rows[0] is row 1
  int row = 24;
  int col = 1;
  addon::CellAttr attr{};
  std::uint64_t scrolls = 0;

  static Row blank_row(addon::CellAttr a) {
    Row r;
    r.fill(addon::Cell{32, a});
    return r;
  }
  void line_end() {
    if (row == 24) {
      for (int r = 1; r <= 23; ++r)
        rows[static_cast<std::size_t>(r - 1)] = rows[static_cast<std::size_t>(r)];
      rows[23] = blank_row(attr);
      ++scrolls;
    } else {
      row = row + 1;
    }
    col = 1;
  }
  void put(std::uint8_t code) {
    if (col == 81) line_end();
    rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] =
        addon::Cell{code, attr};
    col = col + 1;
  }
  void chars(std::string_view text) {
    for (char c : text) put(static_cast<std::uint8_t>(c));
  }
  void item(std::string_view text) {
    const int room = 81 - col;
    if (static_cast<int>(text.size()) > room && col != 1) line_end();
    chars(text);
  }
  void clear() {
    for (Row& r : rows) r = blank_row(attr);
    row = 1;
    col = 1;
  }
};

void check_same(const addon::ScreenModel& screen, const Reference& ref) {
  if (screen.cursor_row() != ref.row || screen.cursor_col() != ref.col) std::abort();
  if (screen.scroll_count() != ref.scrolls) std::abort();
  if (!(screen.current_attr() == ref.attr)) std::abort();
  for (int r = 1; r <= addon::kScreenRows; ++r) {
    for (int c = 1; c <= addon::kScreenCols; ++c) {
      if (!(screen.cell(r, c) ==
            ref.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]))
        std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  addon::ScreenModel screen;
  Reference ref;
  std::size_t i = 0;
  // Whether the run starts from a cleared screen or from the model's
  // first state (the cursor on row 24, as a shell leaves it).
  if (size > 0 && (data[i++] & 1) != 0) {
    screen.clear();
    ref.clear();
  }
  check_same(screen, ref);
  while (i < size) {
    const std::uint8_t op = data[i++];
    // Mostly short texts; now and then one longer than a row or two.
    std::size_t len = i < size ? data[i++] % 100u : 0u;
    if (len >= 90) len = (len - 89) * 20;
    const std::string text(reinterpret_cast<const char*>(data + i), std::min(len, size - i));
    i += text.size();
    switch (op % 6) {
      case 0:
        screen.print_item(text);
        ref.item(text);
        break;
      case 1:
        screen.write_chars(text);
        ref.chars(text);
        break;
      case 2:
        screen.line_end();
        ref.line_end();
        break;
      case 3: {
        const addon::CellAttr attr{static_cast<std::uint8_t>(op % 16),
                                   static_cast<std::uint8_t>(len % 8), (op & 0x40) != 0};
        screen.set_current_attr(attr);
        ref.attr = attr;
        break;
      }
      case 4:
        if (op > 250) {
          screen.clear();
          ref.clear();
        } else {
          screen.put_char(static_cast<std::uint8_t>(len));
          ref.put(static_cast<std::uint8_t>(len));
        }
        break;
      default:
        screen.put_char(op);
        ref.put(op);
        break;
    }
    check_same(screen, ref);
  }
  return 0;
}
