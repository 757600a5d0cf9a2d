// The cells as the renderer's files see them: the few cells it keeps in
// its front buffer that stand for something other than a model's cell,
// the form a cell takes on a terminal, and whether what a terminal shows
// looks like a cell of the model. Shared by the renderer's files only.
#pragma once

#include <cstdint>

#include "screen/screen_model.h"

namespace addon::renderer_cells {

inline constexpr CellAttr kBlackAttr{7, 0, false};
inline constexpr Cell kBlankCell{32, kBlackAttr};
// A cell the terminal erased in its own default colours (a terminal that
// does not erase in the current colour): it matches no cell of the model,
// so it is always painted.
inline constexpr Cell kDefaultColoursBlank{32, CellAttr{16, 8, false}};
// The front cell under a mark the program draws: it matches no cell of
// the model either, so it is painted plain when the mark has gone.
inline constexpr Cell kMarkedCell{0, CellAttr{16, 8, false}};

// Codes whose glyph is empty: only their background shows.
inline bool is_blank(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

// The cell as the terminal must show it: colours in range, and no blinking
// on a blank. A blank shows no blink on the PC's screen (blinking acts on
// the glyph), while some terminals show a blinking blank as a lit block,
// and others keep the attribute where it can be read back.
inline Cell terminal_form(const Cell& cell) {
  const bool blank = is_blank(cell.code);
  return Cell{blank ? std::uint8_t{32} : cell.code,
              CellAttr{static_cast<std::uint8_t>(cell.attr.fg & 15),
                       static_cast<std::uint8_t>(cell.attr.bg & 7), cell.attr.blink && !blank}};
}

// Whether the cell comes out right when written while the terminal is set
// to attr. A blank shows only its background, so its foreground is free;
// it must not blink.
inline bool drawable_with(const Cell& cell, CellAttr attr) {
  const Cell form = terminal_form(cell);
  if (form.code == 32) return attr.bg == form.attr.bg && !attr.blink && attr.fg < 16;
  return form.attr == attr;
}

// Whether what the terminal shows (a cell as the front buffer holds it)
// looks like the model's cell.
inline bool looks_same(const Cell& model_cell, const Cell& shown) {
  const Cell form = terminal_form(model_cell);
  return form.code == shown.code && drawable_with(model_cell, shown.attr);
}

}  // namespace addon::renderer_cells
