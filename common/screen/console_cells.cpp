/*
 * Terminal bytes are parsed one at a time into a grid of wanted cells, and take_runs compares it
 * with a second grid, of the cells already handed out, to return the stretches that changed. Two
 * flags go with each cell: touched, set when a glyph, scroll or clear writes it, and known, set
 * once it has been handed out. Parser state, colours and cursor live on between apply calls, so a
 * sequence or UTF-8 character may be split across them. A resize forgets both grids and both
 * flags.
 */
#include "screen/console_cells.h"

#include <algorithm>
#include <array>
#include <utility>

namespace addon {
namespace {

// ANSI numbers colours red-green-blue as bits 0-2, the PC blue-green-red;
// the swap is its own inverse.
constexpr std::array<std::uint8_t, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Runs closer together than this are written as one: a call costs more
// than rewriting a few unchanged cells.
constexpr int kJoinGap = 16;

// Blinking cells with one of these glyphs look the same in both phases, so has_blinking_text
// passes over them.
bool is_blank_glyph(char16_t g) { return g == u' ' || g == 0 || g == 0xA0; }

// The cursor mark's height in percent of the cell.
constexpr unsigned kUnderlineHeight = 20;
constexpr unsigned kLowerHalfHeight = 50;

}  // namespace

unsigned cursor_height_percent(int shape, unsigned default_percent) {
  if (shape == 1) return kLowerHalfHeight;
  if (shape == 2) return kUnderlineHeight;
  return default_percent;
}

ConsoleCells::ConsoleCells(int rows, int cols, int cursor_row, int cursor_col)
    : rows_(0), cols_(0) {
  // Must come before the clamps: it raises both sizes to at least 1, and std::clamp is undefined
  // when its upper bound lies below its lower.
  resize(rows, cols);
  row_ = std::clamp(cursor_row, 0, rows_ - 1);
  col_ = std::clamp(cursor_col, 0, cols_ - 1);
}

void ConsoleCells::resize(int rows, int cols) {
  rows_ = std::max(1, rows);
  cols_ = std::max(1, cols);
  const auto n = static_cast<std::size_t>(rows_ * cols_);
  wanted_.assign(n, ConsoleCell{});
  shown_.assign(n, ConsoleCell{});
  touched_.assign(n, false);
  known_.assign(n, false);
  row_ = std::min(row_, rows_ - 1);
  col_ = std::min(col_, cols_ - 1);
  wrap_pending_ = false;
  top_ = 0;
  bottom_ = rows_ - 1;
}

// There is no bounds check; row_ and col_ qualify because every move keeps them inside the window.
std::size_t ConsoleCells::index(int row, int col) const {
  return static_cast<std::size_t>(row * cols_ + col);
}

const ConsoleCell& ConsoleCells::cell(int row, int col) const { return wanted_[index(row, col)]; }

std::uint8_t ConsoleCells::current_attribute() const {
  // SGR 91 and 44 give foreground 12 and background 1, so 0x1C; the background has three bits and
  // no bright half.
  return static_cast<std::uint8_t>((fg_ & 15) | ((bg_ & 7) << 4));
}

int ConsoleCells::take_bells() { return std::exchange(bells_, 0); }

bool ConsoleCells::has_blinking_text() const {
  for (std::size_t i = 0; i < wanted_.size(); ++i) {
    if (touched_[i] && wanted_[i].blink && !is_blank_glyph(wanted_[i].glyph)) return true;
  }
  return false;
}

void ConsoleCells::apply(std::string_view bytes) {
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::kGround:
        if (utf8_left_ > 0 && (b & 0xC0) == 0x80) {
          // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, and the glyph
          // is put when none are left.
          utf8_value_ = (utf8_value_ << 6) | (b & 0x3F);
          if (--utf8_left_ == 0) put_glyph(utf8_value_);
          continue;
        }
        // A character cut short is dropped and this byte is read afresh; a stray continuation byte
        // matches no branch below and is ignored.
        utf8_left_ = 0;
        if (b == 0x1B) {
          state_ = State::kEscape;
        } else if (b < 0x20 || b == 0x7F) {
          control(static_cast<char>(b));
        } else if (b < 0x80) {
          put_glyph(b);
        } else if ((b & 0xE0) == 0xC0) {
          utf8_value_ = b & 0x1F;
          utf8_left_ = 1;
        } else if ((b & 0xF0) == 0xE0) {
          utf8_value_ = b & 0x0F;
          utf8_left_ = 2;
        } else if ((b & 0xF8) == 0xF0) {
          utf8_value_ = b & 0x07;
          utf8_left_ = 3;
        }
        break;
      case State::kEscape:
        if (b == '[') {
          state_ = State::kCsi;
          params_.clear();
          intermediates_.clear();
        } else {
          state_ = State::kGround;  // no other escape is sent
        }
        break;
      case State::kCsi:
        if (b >= 0x40 && b <= 0x7E) {
          csi(static_cast<char>(b));
          state_ = State::kGround;
        } else if (b >= 0x30 && b <= 0x3F) {
          params_ += static_cast<char>(b);
        } else if (b >= 0x20 && b <= 0x2F) {
          intermediates_ += static_cast<char>(b);
        } else {
          state_ = State::kGround;
        }
        break;
    }
  }
}

void ConsoleCells::control(char c) {
  switch (c) {
    case '\r':
      col_ = 0;
      wrap_pending_ = false;
      break;
    case '\n': line_feed(); break;
    case '\a': ++bells_; break;
    case '\b':
      if (col_ > 0) --col_;
      wrap_pending_ = false;
      break;
    default: break;
  }
}

// The column stays as it is. Below the scroll region the cursor still moves down, but on the
// window's last row it stops without scrolling.
void ConsoleCells::line_feed() {
  wrap_pending_ = false;
  if (row_ == bottom_) {
    scroll_up(top_, bottom_);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

// Rows are copied from the top down, so each is read before it is overwritten. Only the wanted
// image moves; shown_ stays, which lets take_runs find what the move changed.
void ConsoleCells::scroll_up(int top, int bottom) {
  for (int r = top; r < bottom; ++r) {
    for (int c = 0; c < cols_; ++c) {
      wanted_[index(r, c)] = wanted_[index(r + 1, c)];
      touched_[index(r, c)] = true;
    }
  }
  // The row scrolled in takes the current background.
  for (int c = 0; c < cols_; ++c) {
    wanted_[index(bottom, c)] = ConsoleCell{u' ', current_attribute(), false};
    touched_[index(bottom, c)] = true;
  }
}

void ConsoleCells::put_glyph(char32_t code_point) {
  // The wrap waits for the next glyph, so filling the bottom right cell does not scroll by itself.
  // With 80 columns the 80th glyph leaves col_ at 79 and the 81st lands in column 0 of the next
  // row.
  if (wrap_pending_) {
    col_ = 0;
    line_feed();
  }
  // A cell holds a single UTF-16 unit, so a character that needs a surrogate pair becomes a
  // question mark.
  const char16_t glyph = code_point > 0xFFFF ? u'?' : static_cast<char16_t>(code_point);
  const std::size_t i = index(row_, col_);
  wanted_[i] = ConsoleCell{glyph, current_attribute(), blink_};
  touched_[i] = true;
  if (col_ == cols_ - 1) {
    wrap_pending_ = true;
  } else {
    ++col_;
  }
}

// Empty, absent or non-numeric parameters give the fallback, but a written 0 is returned as 0. In
// "2;;7" index 1 gives the fallback and index 2 gives 7.
int ConsoleCells::param(std::size_t i, int fallback) const {
  std::size_t at = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = params_.find(';', start);
    if (at == i) {
      const std::string_view p = std::string_view(params_).substr(
          start, end == std::string::npos ? std::string::npos : end - start);
      if (p.empty()) return fallback;
      int v = 0;
      for (char c : p) {
        if (c < '0' || c > '9') return fallback;
        // The cap keeps the next multiplication by ten far from int overflow, however many digits
        // arrive.
        v = std::min(v * 10 + (c - '0'), 100000);
      }
      return v;
    }
    if (end == std::string::npos) return fallback;
    start = end + 1;
    ++at;
  }
}

void ConsoleCells::csi(char final_byte) {
  const bool private_marker = !params_.empty() && params_[0] == '?';
  if (private_marker) {
    if (params_ == "?25" && final_byte == 'h') cursor_visible_ = true;
    if (params_ == "?25" && final_byte == 'l') cursor_visible_ = false;
    return;
  }
  if (intermediates_ == " ") {
    if (final_byte == 'q') {
      const int shape = param(0, 0);
      // Styles 1 and 2 are the block; 3 and above, bars included, become the underline.
      cursor_shape_ = shape == 0 ? 0 : shape <= 2 ? 1 : 2;
    }
    return;
  }
  if (!intermediates_.empty()) return;
  const int n = std::max(1, param(0, 1));
  switch (final_byte) {
    case 'm': sgr(); break;
    case 'H':
    case 'f':
      // Positions arrive 1-based and are clamped before the shift: with 25 rows, 0 gives row 0 and
      // 30 gives row 24.
      row_ = std::clamp(param(0, 1), 1, rows_) - 1;
      col_ = std::clamp(param(1, 1), 1, cols_) - 1;
      wrap_pending_ = false;
      break;
    case 'A':
      row_ = std::max(0, row_ - n);
      wrap_pending_ = false;
      break;
    case 'B':
      row_ = std::min(rows_ - 1, row_ + n);
      wrap_pending_ = false;
      break;
    case 'C':
      col_ = std::min(cols_ - 1, col_ + n);
      wrap_pending_ = false;
      break;
    case 'D':
      col_ = std::max(0, col_ - n);
      wrap_pending_ = false;
      break;
    case 'J':
      if (param(0, 0) == 2) {
        const ConsoleCell blank{u' ', current_attribute(), false};
        std::fill(wanted_.begin(), wanted_.end(), blank);
        std::fill(touched_.begin(), touched_.end(), true);
      }
      break;
    case 'r': {
      const int top = std::clamp(param(0, 1), 1, rows_) - 1;
      const int bottom = std::clamp(param(1, rows_), 1, rows_) - 1;
      // A region needs at least two rows; "5;5" falls back to the whole window.
      if (top < bottom) {
        top_ = top;
        bottom_ = bottom;
      } else {
        top_ = 0;
        bottom_ = rows_ - 1;
      }
      row_ = 0;
      col_ = 0;
      wrap_pending_ = false;
      break;
    }
    default: break;
  }
}

void ConsoleCells::sgr() {
  std::size_t i = 0;
  // The body runs once even without parameters, so a bare "m" reads as 0 and resets. Codes not
  // listed are skipped and the rest still apply.
  do {
    const int p = param(i, 0);
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
      blink_ = false;
    } else if (p == 5 || p == 6) {
      blink_ = true;
    } else if (p == 25) {
      blink_ = false;
    } else if (p >= 30 && p <= 37) {
      fg_ = kPcOfAnsi[static_cast<std::size_t>(p - 30)];
    } else if (p >= 90 && p <= 97) {
      fg_ = static_cast<std::uint8_t>(8 + kPcOfAnsi[static_cast<std::size_t>(p - 90)]);
    } else if (p == 39) {
      fg_ = 7;
    } else if (p >= 40 && p <= 47) {
      bg_ = kPcOfAnsi[static_cast<std::size_t>(p - 40)];
    } else if (p == 49) {
      bg_ = 0;
    }
    ++i;
  } while (i <= static_cast<std::size_t>(std::count(params_.begin(), params_.end(), ';')));
}

ConsoleCell ConsoleCells::shown_form(const ConsoleCell& cell) const {
  // The attribute is kept so that the background stays visible while the text is blank.
  if (cell.blink && !blink_on_) return ConsoleCell{u' ', cell.attribute, true};
  return cell;
}

std::vector<CellRun> ConsoleCells::take_runs() {
  std::vector<CellRun> runs;
  for (int r = 0; r < rows_; ++r) {
    int c = 0;
    while (c < cols_) {
      auto differs = [&](int col) {
        const std::size_t i = index(r, col);
        // Until a cell is known, shown_ holds only a default, so a touched cell goes out even if
        // it equals that.
        return touched_[i] && (!known_[i] || shown_[i] != shown_form(wanted_[i]));
      };
      if (!differs(c)) {
        ++c;
        continue;
      }
      // Extend the run over changed cells and short gaps of touched ones.
      int end = c + 1;
      int last = c;
      // After a change in column 0, one in column 16 still joins the run and one in column 17
      // starts another. An untouched cell ends the run, since writing it would wipe what the
      // console had there.
      while (end < cols_ && touched_[index(r, end)] && end - last <= kJoinGap) {
        if (differs(end)) last = end;
        ++end;
      }
      CellRun run{r, c, {}};
      // Stopping at last leaves out the unchanged tail. The cells count as shown from here on, so
      // the caller has to write every run it gets.
      for (int k = c; k <= last; ++k) {
        const std::size_t i = index(r, k);
        shown_[i] = shown_form(wanted_[i]);
        known_[i] = true;
        run.cells.push_back(shown_[i]);
      }
      runs.push_back(std::move(run));
      c = last + 1;
    }
  }
  return runs;
}

}  // namespace addon
