// Plain ASCII stand-ins for the code page 437 glyphs, for a terminal whose
// character set is not UTF-8: there a glyph outside ASCII would arrive as
// two or three stray characters.
#pragma once

#include <cstdint>
#include <string_view>

namespace addon {

// The one ASCII character (32 to 126) that stands for the glyph of a code:
// the code itself for 32 to 126, a look-alike for the rest (the down arrow
// as 'v', box and block glyphs as '+', '-', '|', '#', accented letters as
// their plain letter). Never a control character.
std::string_view cp437_ascii_stand_in(std::uint8_t code);

}  // namespace addon
