// UTF-8 encoding of Unicode characters, for comparing what a terminal shows
// with the text a test expects there.
#pragma once

#include <string>
#include <string_view>

namespace addon::testing {

void append_utf8(std::string& out, char32_t c);
std::string utf8_of(std::u32string_view text);

}  // namespace addon::testing
