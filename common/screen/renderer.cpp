#include "screen/renderer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "screen/ansi_sequences.h"
#include "text/ascii_stand_ins.h"
#include "text/cp437.h"

namespace addon {
namespace {

constexpr CellAttr kBlackAttr{7, 0, false};
constexpr Cell kBlankCell{32, kBlackAttr};
// A cell the terminal erased in its own default colours (a terminal that
// does not erase in the current colour): it matches no cell of the model,
// so it is always painted.
constexpr Cell kDefaultColoursBlank{32, CellAttr{16, 8, false}};
// The front cell under a mark the program draws: it matches no cell of
// the model either, so it is painted plain when the mark has gone.
constexpr Cell kMarkedCell{0, CellAttr{16, 8, false}};

// Codes whose glyph is empty: only their background shows.
bool is_blank(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

// The cell as the terminal must show it: colours in range, and no blinking
// on a blank. A blank shows no blink on the PC's screen (blinking acts on
// the glyph), while some terminals show a blinking blank as a lit block,
// and others keep the attribute where it can be read back.
Cell terminal_form(const Cell& cell) {
  const bool blank = is_blank(cell.code);
  return Cell{blank ? std::uint8_t{32} : cell.code,
              CellAttr{static_cast<std::uint8_t>(cell.attr.fg & 15),
                       static_cast<std::uint8_t>(cell.attr.bg & 7), cell.attr.blink && !blank}};
}

// Whether the cell comes out right when written while the terminal is set
// to attr. A blank shows only its background, so its foreground is free;
// it must not blink.
bool drawable_with(const Cell& cell, CellAttr attr) {
  const Cell form = terminal_form(cell);
  if (form.code == 32) return attr.bg == form.attr.bg && !attr.blink && attr.fg < 16;
  return form.attr == attr;
}

// Whether what the terminal shows (a cell as the front buffer holds it)
// looks like the model's cell.
bool looks_same(const Cell& model_cell, const Cell& shown) {
  const Cell form = terminal_form(model_cell);
  return form.code == shown.code && drawable_with(model_cell, shown.attr);
}

}  // namespace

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

// ---- Blinking done by the program ----

Cell Renderer::as_shown(const Cell& cell) const {
  if (traits_.shows_blinking || !cell.attr.blink) return cell;
  const CellAttr steady{cell.attr.fg, cell.attr.bg, false};
  // In the blank phase only the background shows.
  if (!blink_text_shown_ && !is_blank(cell.code)) return Cell{32, steady};
  return Cell{cell.code, steady};
}

bool Renderer::has_text_to_blink() const {
  if (traits_.shows_blinking || !front_known_) return false;
  for (int r = 1; r <= visible_rows(); ++r) {
    for (int c = 1; c <= visible_cols(); ++c) {
      const Cell& cell = model_.cell(r, c);
      if (cell.attr.blink && !is_blank(cell.code)) return true;
    }
  }
  return false;
}

std::string Renderer::hidden_text_back() const {
  std::string out;
  if (blink_text_shown_ || traits_.shows_blinking || !front_known_ || notice_end_row_ > 0)
    return out;
  // Written where the program cannot paint any more (a signal's end):
  // each blinking glyph that shows as a blank now, in its colours, a run
  // of them at a time.
  for (int r = 1; r <= visible_rows(); ++r) {
    bool in_run = false;
    CellAttr run_attr{};
    for (int c = 1; c <= visible_cols(); ++c) {
      const Cell& cell = model_.cell(r, c);
      if (!cell.attr.blink || is_blank(cell.code)) {
        in_run = false;
        continue;
      }
      const CellAttr attr{static_cast<std::uint8_t>(cell.attr.fg & 15),
                          static_cast<std::uint8_t>(cell.attr.bg & 7), false};
      if (!in_run) ansi::append_cursor_position(out, r, c);
      if (!in_run || attr != run_attr) ansi::append_attribute(out, attr);
      in_run = true;
      run_attr = attr;
      out += glyph(cell.code);
    }
  }
  return out;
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

void Renderer::append_colour_sequence(std::string& out, std::string_view sequence) const {
  if (traits_.cursor_colour_through_screen) out += ansi::kScreenPassthroughStart;
  out += sequence;
  if (traits_.cursor_colour_through_screen) out += ansi::kScreenPassthroughEnd;
}

void Renderer::set_cursor_colour(std::string& out) {
  if (!traits_.sets_cursor_colour || cursor_colour_set_) return;
  // Asked before the colour changes: the terminal answers in the order of
  // the bytes, with the colour it had.
  if (traits_.asks_cursor_colour && !std::exchange(cursor_colour_asked_, true))
    append_colour_sequence(out, ansi::kAskCursorColour);
  // Only where the colour can be given back: until the terminal has said
  // which it had, a terminal without OSC 112 keeps its own.
  if (!traits_.resets_cursor_colour && cursor_colour_answer_.empty()) return;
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
    if (traits_.asks_cursor_style && !std::exchange(cursor_style_asked_, true))
      out += ansi::kAskCursorStyle;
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

std::string Renderer::present_notice(const std::vector<std::string>& rows, WindowSize window) {
  std::string out;
  if (cursor_shown_ != 0) out += ansi::kHideCursor;
  cursor_shown_ = 0;
  term_attr_known_ = false;  // whatever colour the terminal has, black comes next
  clear_terminal(out);
  // Without erasing in the current colour the window is painted black all
  // over, as the clear in black does elsewhere.
  const bool paint_all = !traits_.erases_in_current_colour;
  if (!term_attr_known_ || term_attr_ != kBlackAttr) set_attribute(out, kBlackAttr);
  const int cols = std::max(1, window.cols);
  const int window_rows = std::max(1, window.rows);
  int row = 0;
  for (const std::string& text : rows) {
    ansi::append_cursor_position(out, ++row, 1);
    out += text;
    if (paint_all && static_cast<int>(text.size()) < cols)
      out.append(static_cast<std::size_t>(cols) - text.size(), ' ');
  }
  for (int r = row + 1; paint_all && r <= window_rows; ++r) {
    ansi::append_cursor_position(out, r, 1);
    out.append(static_cast<std::size_t>(cols), ' ');
  }
  // What was streamed or drawn before is gone from the terminal: from now
  // on it shows the screen model, painted whole.
  pending_.clear();
  bell_pending_ = false;  // a bell answers a key, and no key acts now
  front_known_ = true;
  full_repaint_ = true;
  seen_scrolls_ = model_.scroll_count();
  term_row_ = 0;
  term_col_ = 0;
  notice_end_row_ = std::min(row + 1, window_rows);
  notice_below_text_ = row < window_rows;
  return out;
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

std::optional<std::pair<int, int>> Renderer::erase_start() const {
  // The later of the cursor and the cell after the last one that shows
  // something: text typed behind the cursor stays too.
  // Looked for from the end: only the blanks after the last text are read.
  int last_content = kScreenRows * kScreenCols - 1;
  for (; last_content >= 0; --last_content) {
    const Cell& cell = model_.cell(last_content / kScreenCols + 1, last_content % kScreenCols + 1);
    if (!is_blank(cell.code) || (cell.attr.bg & 7) != 0) break;
  }
  const int cursor = (model_.cursor_row() - 1) * kScreenCols + (model_.cursor_col() - 1);
  const int start = std::max(cursor, last_content + 1);
  int row = start / kScreenCols + 1;
  int col = start % kScreenCols + 1;
  const int rows = window_known_ ? std::min(kScreenRows, window_.rows) : kScreenRows;
  const int cols = window_known_ ? std::min(kScreenCols, window_.cols) : kScreenCols;
  if (col > cols) {
    ++row;
    col = 1;
  }
  if (row > rows) return std::nullopt;  // the text fills the window
  return std::pair{row, col};
}

void Renderer::take_answer(std::string_view answer) {
  constexpr std::string_view kStyleAnswer = "P1$r";
  constexpr std::string_view kColourAnswer = "]12;";
  if (answer.starts_with(kStyleAnswer) && answer.ends_with(" q")) {
    const std::string_view style =
        answer.substr(kStyleAnswer.size(), answer.size() - kStyleAnswer.size() - 2);
    if (cursor_style_asked_ && style.size() == 1 && style[0] >= '0' && style[0] <= '6')
      cursor_style_answer_ = style[0] - '0';
    return;
  }
  if (!answer.starts_with(kColourAnswer) || !cursor_colour_asked_) return;
  // A colour's name or specification ("rgb:ffff/ffff/ffff", "#c0c0c0"):
  // printable, short, and no question of its own.
  const std::string_view colour = answer.substr(kColourAnswer.size());
  const bool printable =
      std::all_of(colour.begin(), colour.end(), [](char c) { return c > ' ' && c < '\x7f'; });
  if (colour.empty() || colour.size() > 64 || !printable || colour == "?") return;
  cursor_colour_answer_ = colour;
}

int Renderer::rows_to_erase_right(std::optional<std::pair<int, int>> erase_from) const {
  if (!traits_.erases_in_current_colour || !front_known_ || !window_known_ ||
      window_.cols <= kScreenCols || notice_end_row_ > 0)
    return 0;
  return erase_from ? erase_from->first - 1 : visible_rows();
}

std::string Renderer::restore_bytes() const { return give_back(false); }
std::string Renderer::interrupted_restore_bytes() const { return give_back(true); }

std::string Renderer::give_back(bool fresh_row) const {
  std::string out;
  append_plain_mark_cell(out);
  out += hidden_text_back();
  if (cursor_style_changed_) {
    const int style = cursor_style_answer_ >= 0 ? cursor_style_answer_ : traits_.cursor_style_reset;
    if (style >= 0) ansi::append_cursor_style(out, style);
  }
  if (cursor_colour_changed_) {
    if (!cursor_colour_answer_.empty()) {
      append_colour_sequence(out, "\x1b]12;" + cursor_colour_answer_ + "\a");
    } else if (traits_.resets_cursor_colour) {
      append_colour_sequence(out, ansi::kResetCursorColour);
    }
  }
  // Where the cursor is left, where the terminal's own colours begin, and
  // whether that is known at all (before the first clear the terminal's
  // cursor stands after the streamed text, and stays there).
  std::optional<std::pair<int, int>> cursor;
  std::optional<std::pair<int, int>> erase_from;
  bool erase = true;
  if (notice_end_row_ > 0) {
    cursor = std::pair{notice_end_row_, 1};
    erase_from = cursor;
    erase = notice_below_text_;
  } else if (front_known_) {
    int row = model_.cursor_row();
    int col = std::min(model_.cursor_col(), kScreenCols);
    if (window_known_) {
      row = std::min(row, window_.rows);
      col = std::min(col, window_.cols);
    }
    cursor = std::pair{row, col};
    erase_from = erase_start();
    erase = erase_from.has_value();
  }
  // A signal's end leaves the shell a fresh row: the one after the text,
  // which the erase leaves blank, or one scrolled in below a full window.
  bool line_feed = false;
  if (fresh_row && front_known_ && notice_end_row_ == 0) {
    cursor = erase ? *erase_from : std::pair{visible_rows(), 1};
    line_feed = !erase || cursor->second != 1;
  }
  // Right of the screen's columns a wider window was painted black by the
  // clear: those cells get the terminal's own colours back too.
  const int right_rows = rows_to_erase_right(erase ? erase_from : std::nullopt);
  if (right_rows > 0) {
    out += ansi::kResetAttributes;
    ansi::append_cursor_position(out, 1, kScreenCols + 1);
    out += ansi::kEraseRight;
    for (int row = 2; row <= right_rows; ++row) {
      out += ansi::kCursorDown;
      out += ansi::kEraseRight;
    }
  }
  const bool elsewhere = erase && erase_from && cursor && *erase_from != *cursor;
  if (elsewhere) {
    ansi::append_cursor_position(out, erase_from->first, erase_from->second);
  } else if (cursor) {
    ansi::append_cursor_position(out, cursor->first, cursor->second);
  }
  // Last, the cells after the program's text get the terminal's own
  // colours back, so that a shell goes on in them; the text stays.
  out += ansi::kResetAttributes;
  if (erase) out += ansi::kEraseBelow;
  if (elsewhere) ansi::append_cursor_position(out, cursor->first, cursor->second);
  if (line_feed) out += "\r\n";
  out += ansi::kShowCursor;
  return out;
}

}  // namespace addon
