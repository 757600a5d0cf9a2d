// The renderer's cursor: the terminal's cursor set to the typed-line
// cursor's colour and style (each asked for first where the terminal
// answers, and the answers taken), or, where its colour can neither be set
// nor told, the typed-line cursor drawn as a cell of the screen.
#include "screen/renderer.h"

#include <algorithm>

#include "screen/ansi_sequences.h"
#include "screen/renderer_cells.h"

namespace addon {

using namespace renderer_cells;

void Renderer::append_colour_sequence(std::string& out, std::string_view sequence) const {
  if (traits_.cursor_colour_through_screen) out += ansi::kScreenPassthroughStart;
  out += sequence;
  if (traits_.cursor_colour_through_screen) out += ansi::kScreenPassthroughEnd;
}

void Renderer::set_cursor_colour(std::string& out) {
  if (!traits_.sets_cursor_colour || cursor_colour_set_) return;
  // Asked before the colour changes: the terminal answers in the order of
  // the bytes, with the colour it had.
  if (traits_.asks_cursor_colour && answers_.ask_colour())
    append_colour_sequence(out, ansi::kAskCursorColour);
  // Only where the colour can be given back: until the terminal has said
  // which it had, a terminal without OSC 112 keeps its own.
  if (!traits_.resets_cursor_colour && answers_.colour().empty()) return;
  // The typed-line cursor in the normal text colour, whatever the
  // terminal's theme draws it in.
  append_colour_sequence(out, ansi::kSetCursorColour);
  cursor_colour_set_ = true;
  cursor_colour_changed_ = true;
}

bool Renderer::draws_mark(const CursorMark& mark) const {
  return traits_.draws_cursor_mark && mark.visible && front_known_;
}

std::pair<int, int> Renderer::mark_cell_of(const CursorMark& mark) const {
  return {std::clamp(mark.row, 1, visible_rows()), std::clamp(mark.col, 1, visible_cols())};
}

void Renderer::draw_mark_cell(std::string& out, int row, int col, bool insert) {
  const Cell cell = as_shown(model_.cell(row, col));
  if (mark_row_ == row && mark_col_ == col && mark_insert_ == insert && mark_cell_ == cell) return;
  move_to(out, row, col);
  // A block in insert mode, a line under the cell in overwrite mode, as
  // the terminal's cursor shows them elsewhere; both in the cell's own
  // colours (a blank's foreground too, which the block shows), which
  // show on any theme.
  const CellAttr attr = terminal_form(cell).attr;
  if (!term_attr_known_ || term_attr_ != attr) set_attribute(out, attr);
  out += insert ? ansi::kReverseOn : ansi::kUnderlineOn;
  out += glyph(cell.code);
  out += insert ? ansi::kReverseOff : ansi::kUnderlineOff;
  front_at(row, col) = kMarkedCell;
  term_col_ = col >= window_.cols ? 0 : col + 1;
  mark_row_ = row;
  mark_col_ = col;
  mark_insert_ = insert;
  mark_cell_ = cell;
}

void Renderer::append_plain_mark_cell(std::string& out) const {
  if (mark_row_ == 0) return;
  // As the terminal's own blinking or steadily: the blank phase of the
  // program's blinking is drawn back after it.
  const Cell& cell = model_.cell(mark_row_, mark_col_);
  const Cell form = terminal_form(cell);
  const CellAttr attr{form.attr.fg, form.attr.bg, form.attr.blink && traits_.shows_blinking};
  ansi::append_cursor_position(out, mark_row_, mark_col_);
  ansi::append_attribute(out, attr);
  out += glyph(form.code);
}

void Renderer::place_mark(std::string& out, const CursorMark& mark) {
  if (!mark.visible) return;
  if (draws_mark(mark)) {
    const auto [row, col] = mark_cell_of(mark);
    draw_mark_cell(out, row, col, mark.insert_shape);
    return;
  }
  set_cursor_colour(out);
  const int shape = mark.insert_shape ? 1 : 0;
  if (cursor_shape_ != shape) {
    if (traits_.asks_cursor_style && answers_.ask_style()) out += ansi::kAskCursorStyle;
    out += shape == 1 ? ansi::kBlockCursor : ansi::kUnderlineCursor;
    cursor_shape_ = shape;
    cursor_style_changed_ = true;
  }
  if (front_known_) {
    const int row = std::clamp(mark.row, 1, visible_rows());
    const int col = std::clamp(mark.col, 1, visible_cols());
    move_to(out, row, col);
  }
  if (cursor_shown_ != 1) {
    out += ansi::kShowCursor;
    cursor_shown_ = 1;
  }
}

void Renderer::take_answer(std::string_view answer) { answers_.take(answer); }

}  // namespace addon
