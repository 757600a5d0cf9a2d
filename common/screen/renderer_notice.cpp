// The renderer's window notice: the terminal cleared and the notice's rows
// shown from its top, while the window is too small for the screen; the
// screen is painted whole once it fits again.
#include "screen/renderer.h"

#include <algorithm>
#include <cstddef>

#include "screen/ansi_sequences.h"
#include "screen/renderer_cells.h"

namespace addon {

using namespace renderer_cells;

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

}  // namespace addon
