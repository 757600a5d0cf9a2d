// The ASCII stand-ins of the code page 437 glyphs, for terminals that are
// not in UTF-8: always one printable ASCII character, ASCII itself
// unchanged, and the programs' arrow and the line and block glyphs as the
// characters a reader expects.
#include "text/ascii_stand_ins.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437.h"

namespace addon {
namespace {

TEST(AsciiStandIns, EveryCodeHasOnePrintableAsciiCharacter) {
  for (int code = 0; code < 256; ++code) {
    const std::string_view s = cp437_ascii_stand_in(static_cast<std::uint8_t>(code));
    ASSERT_EQ(s.size(), 1u) << code;
    EXPECT_GE(static_cast<unsigned char>(s[0]), 32u) << code;
    EXPECT_LE(static_cast<unsigned char>(s[0]), 126u) << code;
    if (code >= 32 && code <= 126) {
      EXPECT_EQ(s[0], static_cast<char>(code)) << code;
    }
  }
}

TEST(AsciiStandIns, GlyphsStandInByTheirShape) {
  struct Case {
    std::uint8_t code;
    char stand_in;
  } const cases[] = {
      {25, 'v'},  {24, '^'},  {26, '>'},  {27, '<'},  {0, ' '},   {255, ' '},
      {179, '|'}, {186, '|'}, {196, '-'}, {205, '='}, {218, '+'}, {217, '+'},
      {197, '+'}, {206, '+'}, {176, '#'}, {178, '#'}, {219, '#'}, {223, '#'},
      {254, '#'}, {130, 'e'}, {128, 'C'}, {154, 'U'}, {164, 'n'}, {225, 'B'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_ascii_stand_in(c.code)[0], c.stand_in)
        << int(c.code) << " (" << cp437_glyph_utf8(c.code) << ")";
  }
}

}  // namespace
}  // namespace addon
