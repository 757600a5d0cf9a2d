// The renderer's give-back at the program's end or a signal: the cursor
// shown in the terminal's own style and colour where the program left it,
// the drawn mark and hidden blinking text drawn plain, and the cells after
// the program's text erased into the terminal's own colours.
#include "screen/renderer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "screen/ansi_sequences.h"
#include "screen/renderer_cells.h"

namespace addon {

using namespace renderer_cells;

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
    const int style = answers_.style() >= 0 ? answers_.style() : traits_.cursor_style_reset;
    if (style >= 0) ansi::append_cursor_style(out, style);
  }
  if (cursor_colour_changed_) {
    if (!answers_.colour().empty()) {
      append_colour_sequence(out, "\x1b]12;" + answers_.colour() + "\a");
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
