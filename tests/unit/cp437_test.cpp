// The glyph table of code page 437 and its reverse for typed characters.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "utf8_text.h"

namespace addon {
namespace {

using testing::single_code_point;

// Checks the table in both directions: fixed pairs first, then all 256 codes through
// cp437_glyph_utf8, and finally cp437_from_unicode as its inverse. The glyphs are UTF-8 text, so
// single_code_point turns them into code points before they are compared or looked up.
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
    const auto cp = static_cast<std::uint32_t>(single_code_point(g));
    ASSERT_NE(cp, testing::kNotOneCharacter) << "code " << code << " is not one UTF-8 character";
    EXPECT_GE(cp, 32u) << code;
    // Together with the lower bound of 32 this rules out both control ranges, so code 127 needs a
    // visible glyph of its own.
    EXPECT_FALSE(cp >= 0x7F && cp < 0xA0) << "code " << code << " maps to a control character";
    if (code >= 32 && code < 127) {
      EXPECT_EQ(cp, static_cast<std::uint32_t>(code)) << "ASCII stays itself";
    }
  }
}

TEST(Cp437FromUnicode, RoundTripForEveryCodeWithItsOwnGlyph) {
  // Counts how many codes share a glyph, since a shared glyph cannot be traced back to more than
  // one of them.
  std::map<char32_t, int> owners;
  for (int code = 0; code < 256; ++code)
    ++owners[single_code_point(cp437_glyph_utf8(static_cast<std::uint8_t>(code)))];
  // Only the blank is shared (codes 0 and 32).
  for (const auto& [cp, n] : owners)
    EXPECT_TRUE(n == 1 || cp == U' ') << "U+" << std::hex << static_cast<std::uint32_t>(cp);
  // Starts at 1 because code 0 shows as a blank, and a blank goes back to 32.
  for (int code = 1; code < 256; ++code) {
    const char32_t cp = single_code_point(cp437_glyph_utf8(static_cast<std::uint8_t>(code)));
    const auto back = cp437_from_unicode(cp);
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_EQ(cp437_from_unicode(U' '), 32);
}

TEST(Cp437FromUnicode, CharactersWithoutACode) {
  // Control characters get no code although the codes of the same number have glyphs: code 127 has
  // one, yet U+007F finds nothing.
  for (char32_t cp : {char32_t{0}, char32_t{9}, char32_t{27}, char32_t{31}, char32_t{127},
                      char32_t{0x20AC}, char32_t{0x4E2D}, char32_t{0x1F600}, char32_t{0x00C0}}) {
    EXPECT_FALSE(cp437_from_unicode(cp).has_value())
        << "U+" << std::hex << static_cast<std::uint32_t>(cp);
  }
}

}  // namespace
}  // namespace addon
