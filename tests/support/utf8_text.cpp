/*
 * Converts between code points and UTF-8 by moving six bits at a time into or out of continuation
 * bytes. The encoder chooses the length from the value's size and does not reject surrogates or
 * values above 0x10FFFF.
 */
#include "utf8_text.h"

#include <cstdint>

namespace addon::testing {

void append_utf8(std::string& out, char32_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    // For example, U+2193 becomes E2 86 93: the top four bits, then two groups of six.
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

std::string utf8_of(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) append_utf8(out, c);
  return out;
}

char32_t single_code_point(std::string_view s) {
  if (s.empty()) return kNotOneCharacter;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return s.size() == 1 ? b0 : kNotOneCharacter;
  const std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  if (s.size() != n) return kNotOneCharacter;
  // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. E2
  // gives 2, then 86 makes 0x86 and 93 makes 0x2193.
  char32_t cp = b0 & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return kNotOneCharacter;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

}  // namespace addon::testing
