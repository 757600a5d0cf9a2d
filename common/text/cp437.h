// Code page 437 and Unicode: the glyph each of the 256 codes shows as, and
// the code a typed Unicode character has, where code page 437 has one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace addon {

// The UTF-8 bytes of the glyph of a CP437 code (code 25 is the arrow U+2193,
// code 0 and 32 a blank); never a control character.
std::string_view cp437_glyph_utf8(std::uint8_t code);
// The CP437 code of a Unicode code point 32 and above, if it has one.
std::optional<std::uint8_t> cp437_from_unicode(char32_t code_point);

}  // namespace addon
