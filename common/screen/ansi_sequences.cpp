/*
 * Appends escape sequences to the caller's string, so several can gather in one buffer. Colours go
 * through one table from PC to ANSI order before a code's base is added. Cursor moves leave out a
 * parameter of 1 where the terminal assumes it.
 */
#include "screen/ansi_sequences.h"

#include <array>

namespace addon::ansi {
namespace {

// Bits 0 and 2 change places: 3 (011) becomes 6 (110).
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Needs n of zero or more; the recursion puts the higher digits first.
void append_int(std::string& out, int n) {
  if (n >= 10) append_int(out, n / 10);
  out += static_cast<char>('0' + n % 10);
}

void append_csi_number(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) append_int(out, n);
  out += final;
}

}  // namespace

int palette_index(int pc_colour) {
  const int c = pc_colour & 15;
  // Bit 3 is brightness and stays: 12 gives 8 + 1 = 9.
  return (c & 8) + kAnsiOfPc[static_cast<std::size_t>(c & 7)];
}

int foreground_code(int pc_colour) {
  const int index = palette_index(pc_colour);
  return index < 8 ? 30 + index : 90 + index - 8;
}

int background_code(int pc_colour) {
  return 40 + kAnsiOfPc[static_cast<std::size_t>(pc_colour & 7)];
}

void append_attribute(std::string& out, CellAttr attr) {
  out += "\x1b[0;";
  if (attr.blink) out += "5;";
  append_int(out, foreground_code(attr.fg));
  out += ';';
  append_int(out, background_code(attr.bg));
  out += 'm';
}

void append_attribute_change(std::string& out, CellAttr from, CellAttr to) {
  if (from == to) return;
  out += "\x1b[";
  bool first = true;
  // The separator goes only between parameters, since an empty one would count as 0, a full reset.
  auto param = [&](int n) {
    if (!first) out += ';';
    append_int(out, n);
    first = false;
  };
  if (from.blink != to.blink) param(to.blink ? 5 : 25);
  if (from.fg != to.fg) param(foreground_code(to.fg));
  if (from.bg != to.bg) param(background_code(to.bg));
  out += 'm';
}

void append_cursor_position(std::string& out, int row, int col) {
  out += "\x1b[";
  // Row 1 is written when a column follows: row 1, column 5 gives "1;5", row 5, column 1 just "5".
  if (row != 1 || col != 1) append_int(out, row);
  if (col != 1) {
    out += ';';
    append_int(out, col);
  }
  out += 'H';
}

void append_cursor_forward(std::string& out, int n) { append_csi_number(out, n, 'C'); }
void append_cursor_back(std::string& out, int n) { append_csi_number(out, n, 'D'); }

void append_scroll_region(std::string& out, int top, int bottom) {
  out += "\x1b[";
  append_int(out, top);
  out += ';';
  append_int(out, bottom);
  out += 'r';
}

void append_cursor_style(std::string& out, int style) {
  out += "\x1b[";
  append_int(out, style);
  out += " q";
}

}  // namespace addon::ansi
