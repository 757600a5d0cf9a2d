// UTF-8 encoding and decoding of Unicode characters, for comparing what a
// terminal shows with the text a test expects there.
#pragma once

#include <string>
#include <string_view>

namespace addon::testing {

void append_utf8(std::string& out, char32_t c);
std::string utf8_of(std::u32string_view text);

inline constexpr char32_t kNotOneCharacter = 0xFFFFFFFF;
// The one character that a UTF-8 text holds; kNotOneCharacter when the
// text is anything other than one well-formed sequence.
char32_t single_code_point(std::string_view utf8);

}  // namespace addon::testing
