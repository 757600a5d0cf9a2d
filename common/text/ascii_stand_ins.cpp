#include "text/ascii_stand_ins.h"

#include <array>
#include <string_view>

namespace addon {
namespace {

// Codes 0 to 31 and 127: the graphic characters of the character ROM.
// Arrows point as their glyph does; symbols with no letter form are '*'.
constexpr std::string_view kLow =
    " oO*****"   // blank, faces, card suits, bullet
    "#o#oo***"   // inverse bullet, circles, male and female signs, notes, sun
    "><|!PS-|"   // triangles right and left, arrows, double bang, pilcrow, section, bar
    "^v><L-^v";  // arrows up, down, right, left, right angle, left-right, triangles
constexpr char kHouse = '^';  // code 127

// Codes 128 to 255: accented letters as their letter, currency as its
// letter, box drawing as its lines, shades and blocks as '#', Greek and
// mathematical signs as their nearest letter or sign.
constexpr std::string_view kHigh =
    "CueaaaaceeeiiiAA"   // 128-143
    "EaAooouuyOUcLYPf"   // 144-159
    "aiounNao?--%%!<>"   // 160-175
    "###|++++++|+++++"   // 176-191: shades, then lines and joints
    "++++-++++++++=++"   // 192-207
    "+++++++++++#####"   // 208-223: the last five are blocks (219-223)
    "aBGpSsutFOOd8fen"   // 224-239
    "=+><||/~o..vn2# ";  // 240-255; 255 is a no-break blank

constexpr std::array<char, 256> kStandIns = [] {
  std::array<char, 256> table{};
  for (std::size_t i = 0; i < 32; ++i) table[i] = kLow[i];
  for (std::size_t i = 32; i < 127; ++i) table[i] = static_cast<char>(i);
  table[127] = kHouse;
  for (std::size_t i = 128; i < 256; ++i) table[i] = kHigh[i - 128];
  return table;
}();

}  // namespace

std::string_view cp437_ascii_stand_in(std::uint8_t code) { return {&kStandIns[code], 1}; }

}  // namespace addon
