// The renderer's diff and paint: printed text streamed at the terminal's
// own cursor until the first clear, then the model compared with the
// front buffer (what the terminal shows) and only the changed cells sent,
// with the cheapest cursor moves, colour changes and scrolls.
#include "screen/renderer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "screen/ansi_sequences.h"
#include "screen/renderer_cells.h"
#include "text/ascii_stand_ins.h"
#include "text/cp437.h"

namespace addon {

using namespace renderer_cells;

Renderer::Renderer(ScreenModel& model, TerminalTraits traits) : model_(model), traits_(traits) {
  front_.fill(kBlankCell);
  if (model_.has_been_cleared()) {
    // The model was drawn before this renderer existed: paint it whole.
    front_known_ = true;
    full_repaint_ = true;
  }
  model_.set_listener(this);
}

Renderer::~Renderer() { model_.set_listener(nullptr); }

Cell& Renderer::front_at(int row, int col) {
  return front_[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))];
}

std::string_view Renderer::glyph(std::uint8_t code) const {
  if (is_blank(code)) return " ";
  return traits_.utf8 ? cp437_glyph_utf8(code) : cp437_ascii_stand_in(code);
}

Cell Renderer::erased_cell(int row, int col) const {
  if (!traits_.erases_in_current_colour) return kDefaultColoursBlank;
  // Erasing in the colours of the model's blank there (the bottom right
  // cell of a clear, the last cell of a row scrolled in) makes the erased
  // cells right at once; blinking is off, since some terminals give it to
  // erased cells too.
  const Cell& cell = model_.cell(row, col);
  return is_blank(cell.code) ? terminal_form(cell) : kBlankCell;
}

void Renderer::erase_with(std::string& out, const Cell& erased) {
  if (!traits_.erases_in_current_colour) {
    reset_attribute(out);
  } else if (!term_attr_known_ || term_attr_ != erased.attr) {
    set_attribute(out, erased.attr);
  }
}

int Renderer::visible_rows() const { return std::min(kScreenRows, window_.rows); }
int Renderer::visible_cols() const { return std::min(kScreenCols, window_.cols); }

// ---- Listener: what is printed, as it is printed, until the first clear ----
// From then on a known screen is compared cell by cell.

// Streamed text keeps to a text area that ends one row above the
// terminal's bottom row, as the screen's rows 1 to 24 do above row 25,
// without knowing where the cursor stands: a line feed and a move back up
// leave the cursor where it was, but never on the bottom row (the
// terminal scrolls once when it was there). So a line end is a line break
// and that step: at the row above the bottom it scrolls once and stays.
constexpr std::string_view kKeepBottomRowFree = "\n\x1b[A";

void Renderer::start_stream() {
  if (std::exchange(stream_started_, true)) return;
  pending_ += kKeepBottomRowFree;
}

void Renderer::on_char(std::uint8_t code, CellAttr attr) {
  if (front_known_) return;
  start_stream();
  stream_char(code, attr);
}

void Renderer::on_line_end() {
  if (front_known_) return;
  start_stream();
  pending_ += "\r\n";
  pending_ += kKeepBottomRowFree;
}

void Renderer::on_clear() {
  if (front_known_) return;
  clear_terminal(pending_);
  front_known_ = true;
  seen_scrolls_ = model_.scroll_count();
}

void Renderer::stream_char(std::uint8_t code, CellAttr attr) {
  const Cell shown = as_shown(Cell{code, attr});
  set_attribute_for(pending_, shown);
  pending_ += glyph(shown.code);
}

// ---- Updates ----

void Renderer::set_attribute_for(std::string& out, const Cell& cell) {
  if (term_attr_known_ && drawable_with(cell, term_attr_)) return;
  CellAttr wanted = terminal_form(cell).attr;
  // A blank shows only its background: keep the foreground the terminal
  // has, so that the change names no more than it must.
  if (term_attr_known_ && is_blank(cell.code)) wanted.fg = term_attr_.fg;
  set_attribute(out, wanted);
}

void Renderer::reset_attribute(std::string& out) {
  out += ansi::kResetAttributes;
  term_attr_known_ = false;  // the terminal's own colours are none of the model's
}

void Renderer::set_attribute(std::string& out, CellAttr attr) {
  if (term_attr_known_) {
    ansi::append_attribute_change(out, term_attr_, attr);
  } else {
    ansi::append_attribute(out, attr);
  }
  term_attr_ = attr;
  term_attr_known_ = true;
}

void Renderer::clear_terminal(std::string& out) {
  // Where erased cells take the terminal's own colours whatever is set,
  // erase in them knowingly, and paint every cell afterwards.
  const Cell erased = erased_cell(kScreenRows, kScreenCols);
  erase_with(out, erased);
  out += ansi::kClearScreen;
  front_.fill(erased);
  mark_row_ = 0;
  term_row_ = 1;
  term_col_ = 1;
  full_repaint_ = false;
}

std::string Renderer::present(const CursorMark& mark, WindowSize window) {
  std::string out = std::exchange(pending_, std::string());
  notice_end_row_ = 0;

  const bool own_mark = draws_mark(mark);
  if ((!mark.visible || own_mark) && cursor_shown_ != 0) {
    out += ansi::kHideCursor;
    cursor_shown_ = 0;
  }
  if (front_known_) {
    const WindowSize size{std::max(1, window.rows), std::max(1, window.cols)};
    if (window_known_ && (size.rows != window_.rows || size.cols != window_.cols))
      full_repaint_ = true;
    window_ = size;
    window_known_ = true;
    if (full_repaint_) {
      clear_terminal(out);
    } else if (model_.scroll_count() != seen_scrolls_) {
      follow_scroll(out, model_.scroll_count() - seen_scrolls_);
    }
    seen_scrolls_ = model_.scroll_count();
    const auto [skip_row, skip_col] = own_mark ? mark_cell_of(mark) : std::pair{0, 0};
    paint_changes(out, skip_row, skip_col);
  }
  place_mark(out, mark);
  if (std::exchange(bell_pending_, false)) out += ansi::kBell;
  return out;
}

void Renderer::follow_scroll(std::string& out, std::uint64_t scrolls) {
  const int bottom = std::min(kTextRows, visible_rows());
  if (scrolls >= static_cast<std::uint64_t>(bottom)) return;  // every row is new
  const int k = static_cast<int>(scrolls);
  const int cols = visible_cols();

  // Rows scrolled in are blank in the colours the terminal erases with.
  const Cell scrolled_in = erased_cell(bottom, cols);
  // Count the cells to draw either way, and scroll only when it pays.
  std::size_t in_place = 0;
  std::size_t scrolled = 0;
  for (int r = 1; r <= bottom; ++r) {
    for (int c = 1; c <= cols; ++c) {
      const Cell want = as_shown(model_.cell(r, c));
      if (!looks_same(want, front_at(r, c))) ++in_place;
      const Cell moved = r + k <= bottom ? front_at(r + k, c) : scrolled_in;
      if (!looks_same(want, moved)) ++scrolled;
    }
  }
  const std::size_t scroll_cost = 16 + static_cast<std::size_t>(k);
  if (scrolled + scroll_cost >= in_place) return;

  erase_with(out, scrolled_in);
  ansi::append_scroll_region(out, 1, bottom);
  ansi::append_cursor_position(out, bottom, 1);
  out.append(static_cast<std::size_t>(k), '\n');
  out += ansi::kResetScrollRegion;
  term_row_ = 0;  // setting the region homes the cursor on most terminals, not all
  term_col_ = 0;

  auto first = front_.begin();
  std::copy(first + k * kScreenCols, first + bottom * kScreenCols, first);
  std::fill(first + (bottom - k) * kScreenCols, first + bottom * kScreenCols, scrolled_in);
  // A mark drawn in the moved rows moved with them, and is painted plain.
  mark_row_ = 0;
}

void Renderer::paint_changes(std::string& out, int skip_row, int skip_col) {
  const int rows = visible_rows();
  const int cols = visible_cols();
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      if (r == skip_row && c == skip_col) continue;
      if (!looks_same(as_shown(model_.cell(r, c)), front_at(r, c))) put_cell(out, r, c);
    }
  }
}

void Renderer::put_cell(std::string& out, int row, int col) {
  const Cell cell = as_shown(model_.cell(row, col));
  move_to(out, row, col);
  set_attribute_for(out, cell);
  out += glyph(cell.code);
  front_at(row, col) = Cell{terminal_form(cell).code, term_attr_};
  // After the window's last column the terminal waits to wrap; where the
  // cursor is then differs between terminals, so the next move is absolute.
  term_col_ = col >= window_.cols ? 0 : col + 1;
}

std::size_t Renderer::redraw_cost(int row, int from, int to) const {
  if (!term_attr_known_) return kNoWay;
  std::size_t cost = 0;
  for (int c = from; c < to; ++c) {
    const Cell cell = as_shown(model_.cell(row, c));
    if (!drawable_with(cell, term_attr_)) return kNoWay;
    cost += glyph(cell.code).size();
  }
  return cost;
}

void Renderer::redraw(std::string& out, int row, int from, int to) {
  for (int c = from; c < to; ++c) {
    const Cell cell = as_shown(model_.cell(row, c));
    out += glyph(cell.code);
    front_at(row, c) = Cell{terminal_form(cell).code, term_attr_};
    if (row == mark_row_ && c == mark_col_) mark_row_ = 0;  // drawn plain over
  }
}

void Renderer::move_to(std::string& out, int row, int col) {
  if (term_row_ == row && term_col_ == col) return;

  // The candidates: an absolute position always; from a known cursor on the
  // same row or the row above, a relative move, a carriage return (and line
  // feed), and redrawing the unchanged cells passed over, which in the
  // current colour is often shorter than any sequence.
  std::string best;
  ansi::append_cursor_position(best, row, col);
  int redraw_from = 0;
  auto consider = [&](std::string_view prefix, int from) {
    std::string relative(prefix);
    if (col > from) ansi::append_cursor_forward(relative, col - from);
    if (relative.size() < best.size()) {
      best = relative;
      redraw_from = 0;
    }
    const std::size_t cost = redraw_cost(row, from, col);
    if (col > from && cost != kNoWay && prefix.size() + cost < best.size()) {
      best = std::string(prefix);
      redraw_from = from;
    }
  };
  if (term_row_ == row && term_col_ > 0) {
    if (col > term_col_) {
      consider("", term_col_);
    } else {
      std::string back;
      ansi::append_cursor_back(back, term_col_ - col);
      if (back.size() < best.size()) best = back;
      consider("\r", 1);
    }
  } else if (term_row_ > 0 && term_col_ > 0 && row == term_row_ + 1) {
    // Never from the window's bottom row: a line feed there scrolls.
    consider("\r\n", 1);
  }

  out += best;
  if (redraw_from > 0) redraw(out, row, redraw_from, col);
  term_row_ = row;
  term_col_ = col;
}

void Renderer::invalidate() {
  full_repaint_ = front_known_;
  term_attr_known_ = false;
  term_row_ = 0;
  term_col_ = 0;
  cursor_shown_ = -1;
  cursor_shape_ = -1;
  cursor_colour_set_ = false;  // a stop gave the terminal's own back
}

}  // namespace addon
