// What a test expects a program's screen to show: rows built from the
// programs' pieces (text and PC colour), and the banner both programs
// draw. The end-to-end tests compare them with a terminal emulator's
// screen, the flow tests with the in-memory screen.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace addon::testing {

// One screen row as the program prints it: pieces of text, each in a PC
// colour 0 to 31 (16 and above blink).
struct ExpectedRow {
  std::u32string cells;
  std::vector<int> colours;

  ExpectedRow& add(std::string_view ascii, int pc_colour) {
    for (const char c : ascii) {
      cells.push_back(static_cast<char32_t>(static_cast<unsigned char>(c)));
      colours.push_back(pc_colour);
    }
    return *this;
  }
  ExpectedRow& add(char32_t glyph, int pc_colour) {
    cells.push_back(glyph);
    colours.push_back(pc_colour);
    return *this;
  }
};

// Row number (1-based) to its expected content; rows not listed are not
// looked at.
using ExpectedScreen = std::map<int, ExpectedRow>;

inline std::string star_row() { return "  " + std::string(77, '*') + " "; }

// The three banner rows, starting at `first_row`.
inline void add_banner(ExpectedScreen& screen, int first_row) {
  screen[first_row].add(star_row(), 2);
  screen[first_row + 1]
      .add("  *****", 2)
      .add("    S T O R M V A L E - S K Y - C A M P A I G N S   A D D O N    ", 7)
      .add("  ***** ", 2);
  screen[first_row + 2].add(star_row(), 2);
}

}  // namespace addon::testing
