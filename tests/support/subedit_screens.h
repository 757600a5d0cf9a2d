// What SUBEDIT shows on a terminal, as the end-to-end tests of every build
// expect it: the folders in menu order, the menu with its counts, and the
// update dialog of folder A.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "data_files.h"
#include "expected_screen.h"

namespace addon::testing::subedit_screens {

struct Folder {
  char letter;
  const char* label;
  int record;
};

// The editor's folders in menu order, with the record each one shows.
inline constexpr std::array<Folder, 25> kFolders = {{
    {'A', " Folder 109E ( 109E3 )", 17}, {'B', " Folder 109G ( 109E3 )", 18},
    {'C', " Folder 109K ( 109E1 )", 19}, {'D', " Folder 110C ( 110C1 )", 20},
    {'E', " Folder 110G ( 110C2 )", 21}, {'F', " Folder 190A ( 109E4 )", 23},
    {'G', " Folder 190D ( 109E1 )", 24}, {'H', " Folder B26A ( AMIOT )", 9},
    {'I', " Folder H111 ( HE111 )", 29}, {'J', " Folder HURR ( MS406 )", 10},
    {'K', " Folder J88A ( DO-17 )", 26}, {'L', " Folder JU87 ( JU-87 )", 28},
    {'M', " Folder M410 ( JU88A )", 22}, {'N', " Folder MOSQ ( BLENH )", 16},
    {'O', " Folder P38H ( POTEZ )", 1},  {'P', " Folder P38J ( FOKG1 )", 2},
    {'Q', " Folder P47C ( 109E3 )", 3},  {'R', " Folder P47D (HURR-Br)", 4},
    {'S', " Folder P51B ( BATTL )", 5},  {'T', " Folder P51D ( FOKD12)", 6},
    {'U', " Folder SP09 (GLAD-Bg)", 12}, {'V', " Folder SP14 (HURR-Bg)", 13},
    {'W', " Folder SP2A ( D-520 )", 11}, {'X', " Folder TEMP ( MB152 )", 15},
    {'Y', " Folder TYPH ( H75-A )", 14},
}};

inline constexpr char32_t kDownArrow = U'\u2193';
inline constexpr const char* kPrompt = " Type the number of subfolders (1 to 255) ";

// Counts that tell the folders apart: every field width, 0 and 255, and
// the unshown records 7, 8, 25, 27 and 30 set too.
inline std::map<int, std::uint8_t> known_counts() {
  std::map<int, std::uint8_t> counts;
  for (int record = 1; record <= kRandplanRecords; ++record) {
    counts[record] = static_cast<std::uint8_t>((record * 37 + 11) % 256);
  }
  counts[17] = 3;    // A: the dialog lists 1 2 3
  counts[9] = 0;     // H
  counts[14] = 255;  // Y
  counts[2] = 9;     // P
  return counts;
}

inline std::string count_field(int count) {
  std::string digits = std::to_string(count);
  return std::string(3 - digits.size(), ' ') + digits;
}

inline ExpectedScreen menu_screen(const std::map<int, std::uint8_t>& counts) {
  ExpectedScreen screen;
  add_banner(screen, 1);
  screen[4].add("  ________________        AIRCRAFT SUBFOLDERS EDITOR          _________________",
                7);
  screen[5];
  screen[6].add("                        Number of                                Number of", 15);
  screen[7]
      .add("                       Sub-f. used  ", 15)
      .add(kDownArrow, 14)
      .add(std::string(24, ' '), 14)
      .add("   Sub-f. used  ", 15)
      .add(kDownArrow, 14);
  screen[8];
  for (std::size_t i = 0; i < kFolders.size(); ++i) {
    const Folder& f = kFolders[i];
    const bool left_hand = i % 2 == 0 && i + 1 < kFolders.size();
    ExpectedRow& row = screen[9 + static_cast<int>(i / 2)];
    row.add(f.label, 7).add("     ", 7).add(count_field(counts.at(f.record)), 15);
    std::string letter = "      " + std::string(1, f.letter);
    if (left_hand) letter += "    ";
    if (f.letter == 'X') letter += " ";
    row.add(letter, 14);
  }
  screen[22];
  screen[23]
      .add(" Type the ", 7)
      .add("letter", 14)
      .add(" of the aircraft folder you want to modify and press ", 7)
      .add("'ENTER'", 2);
  screen[24]
      .add(" Type '", 7)
      .add("Z", 14)
      .add("' and press ", 7)
      .add("'ENTER' ", 2)
      .add("to quit the programme and to save the setting   ", 7)
      .add("? ", 7);
  return screen;
}

// The update dialog of folder A (109E) with a count of 3, up to its
// question; rows 1 to 5 are the heading without the column titles.
inline ExpectedScreen dialog_screen_of_a() {
  ExpectedScreen screen;
  add_banner(screen, 1);
  screen[4].add("  ________________        AIRCRAFT SUBFOLDERS EDITOR          _________________",
                7);
  for (int row : {5, 6, 7, 9, 10, 12, 14, 15, 17}) screen[row];
  std::string heading = "  SKIN FOLDER 109E (109E3)";
  heading.resize(80, ' ');
  screen[8].add(heading, 30);
  screen[11].add("  At the moment, subfolder(s) ", 7).add(" 1  2  3 ", 15);
  screen[13].add("  are taken into account in the STMVAL random skin selection process", 7);
  screen[16]
      .add("  Do you really want to update the number of subfolders <", 7)
      .add("Y", 14)
      .add("/", 7)
      .add("N", 14)
      .add("> ? ", 7);
  return screen;
}

}  // namespace addon::testing::subedit_screens
