// The glyph table of code page 437 and its reverse for typed characters.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace addon {
namespace {

// Decodes one UTF-8 sequence that must fill the whole text.
char32_t decode_single(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return s.size() == 1 ? b0 : 0xFFFFFFFF;
  const std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  if (s.size() != n) return 0xFFFFFFFF;
  char32_t cp = b0 & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0xFFFFFFFF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

TEST(Cp437Glyph, AnchorsOfTheTable) {
  const struct {
    std::uint8_t code;
    const char* utf8;
  } cases[] = {
      {0, " "},        {32, " "},       {65, "A"},       {126, "~"},      {1, "\u263A"},
      {25, "\u2193"},  {24, "\u2191"},  {127, "\u2302"}, {130, "\u00E9"}, {156, "\u00A3"},
      {176, "\u2591"}, {196, "\u2500"}, {219, "\u2588"}, {225, "\u00DF"}, {227, "\u03C0"},
      {254, "\u25A0"}, {255, "\u00A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_glyph_utf8(c.code), c.utf8) << "code " << int(c.code);
}

TEST(Cp437Glyph, EveryCodeIsOneWellFormedCharacterAndNoControl) {
  for (int code = 0; code < 256; ++code) {
    const std::string_view g = cp437_glyph_utf8(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(g.empty()) << code;
    const auto cp = static_cast<std::uint32_t>(decode_single(g));
    ASSERT_NE(cp, 0xFFFFFFFFu) << "code " << code << " is not one UTF-8 character";
    EXPECT_GE(cp, 32u) << code;
    EXPECT_FALSE(cp >= 0x7F && cp < 0xA0) << "code " << code << " maps to a control character";
    if (code >= 32 && code < 127) {
      EXPECT_EQ(cp, static_cast<std::uint32_t>(code)) << "ASCII stays itself";
    }
  }
}

TEST(Cp437FromUnicode, RoundTripForEveryCodeWithItsOwnGlyph) {
  std::map<char32_t, int> owners;
  for (int code = 0; code < 256; ++code)
    ++owners[decode_single(cp437_glyph_utf8(static_cast<std::uint8_t>(code)))];
  // Only the blank is shared (codes 0 and 32).
  for (const auto& [cp, n] : owners)
    EXPECT_TRUE(n == 1 || cp == U' ') << "U+" << std::hex << static_cast<std::uint32_t>(cp);
  for (int code = 1; code < 256; ++code) {
    const char32_t cp = decode_single(cp437_glyph_utf8(static_cast<std::uint8_t>(code)));
    const auto back = cp437_from_unicode(cp);
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_EQ(cp437_from_unicode(U' '), 32);
}

TEST(Cp437FromUnicode, CharactersWithoutACode) {
  for (char32_t cp : {char32_t{0}, char32_t{9}, char32_t{27}, char32_t{31}, char32_t{127},
                      char32_t{0x20AC}, char32_t{0x4E2D}, char32_t{0x1F600}, char32_t{0x00C0}}) {
    EXPECT_FALSE(cp437_from_unicode(cp).has_value())
        << "U+" << std::hex << static_cast<std::uint32_t>(cp);
  }
}

}  // namespace
}  // namespace addon
