// The renderer's own blinking, where the terminal shows none: blinking
// text drawn steady in one phase and blank in the other, and at a
// signal's end drawn back where the blank phase left it.
#include "screen/renderer.h"

#include <cstdint>

#include "screen/ansi_sequences.h"
#include "screen/renderer_cells.h"

namespace addon {

using namespace renderer_cells;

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

}  // namespace addon
