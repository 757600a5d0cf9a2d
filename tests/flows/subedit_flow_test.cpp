// SUBEDIT run in-process on an in-memory terminal in a temporary folder:
// the menu it draws from Randplan.fil, the typed lines it accepts, the update
// dialog, and the bytes a confirmed count writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "files/file_operations.h"
#include "flow_helpers.h"
#include "memory_terminal.h"
#include "subedit.h"
#include "subedit_screens.h"
#include "temp_dir.h"

namespace {

using addon::ProgramEnd;
using addon::ProgramOutcome;
using addon::testing::make_tpn_image;
using addon::testing::TempDir;
using flows::blank_screen;
using flows::byte_at;
using flows::Bytes;
using flows::colored;
using flows::differing_positions;
using flows::full_row;
using flows::kStarRow;
using flows::kTitleRow;
using flows::row_text;
using flows::run_subedit_with;
using flows::trimmed_row;

// Row 4 of the update dialog, under the star, title and star rows. It is compared as a whole row,
// so every blank and underscore counts.
const std::string kSubtitle =
    "  ________________        AIRCRAFT SUBFOLDERS EDITOR          _________________";

// A Randplan.fil of 30 records whose every byte is noise except the counts
// (record offset 2), which are count(record).
template <typename CountOf>
Bytes plan_image(CountOf count, std::size_t length = 480) {
  // The noise runs through the count bytes as well, so the counts have to be put in after it. It
  // depends on the index alone, so two images of the same length differ just in their counts, and
  // a test can build one again to compare with.
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 13 + 5) & 0xFF);
  for (int record = 1; record <= 30; ++record) {
    // The zero-based index of offset 2 in a one-based record: record 1 gives 2 and record 17 gives
    // 258, which the tests that count from 1 call position 259.
    const auto index = static_cast<std::size_t>(16 * record - 14);
    // A shortened image ends in the middle of the records, and the counts past its end are left
    // out. With 276 bytes record 18 (index 274) still gets its count, record 19 (index 290) does
    // not.
    if (index < length) bytes[index] = static_cast<std::uint8_t>(count(record));
  }
  return bytes;
}

// The factor 37 is odd, so no two of the 30 records share a count modulo 256, and a folder that
// shows another record's count is noticed. Record 17 gives 640 % 256 = 128.
int distinct_count(int record) { return (record * 37 + 11) % 256; }
// Counts small enough for the update dialog to show whole: record % 12.
int small_count(int record) { return record % 12; }

// Row 11 of the update dialog for a count of up to 14.
std::string number_list_row(int count) {
  // These 30 characters are followed by three columns for each number up to 9 and four from 10 on.
  // A count of 14 ends at column 30 + 27 + 20 = 77; 15 would need column 81 and goes to the next
  // row, which this function does not build.
  std::string row = "  At the moment, subfolder(s) ";
  for (int n = 1; n <= count; ++n) {
    row += ' ';
    row.append(std::to_string(n));
    row += ' ';
  }
  return full_row(row);
}

// Holds all 30 records, keyed by record number from 1, although the menu shows 25 of them. It must
// agree with plan_image(distinct_count), as one is the expected screen and the other the file it
// is drawn from.
std::map<int, std::uint8_t> distinct_counts() {
  std::map<int, std::uint8_t> counts;
  for (int record = 1; record <= 30; ++record)
    counts[record] = static_cast<std::uint8_t>(distinct_count(record));
  return counts;
}
// The menu for the counts distinct_count(record), row by row: the screen
// the end-to-end tests expect too.
const std::vector<std::string> kDistinctMenu =
    flows::cp437_rows(addon::testing::subedit_screens::menu_screen(distinct_counts()), 24);

// Needs at least 24 expected rows, the first of them for screen row 1. Row 25 has to be empty,
// which also catches a menu that ran one row too far.
void expect_menu_rows(const addon::ScreenModel& screen, const std::vector<std::string>& rows) {
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(row_text(screen, row), full_row(rows[static_cast<std::size_t>(row - 1)]))
        << "row " << row;
  }
  EXPECT_EQ(row_text(screen, 25), full_row("")) << "row 25";
}

// The count shown for a folder row of the menu: screen row 9 + (index / 2),
// columns 28-30 on the left and 69-71 on the right.
std::string menu_count(const addon::ScreenModel& screen, char letter) {
  // The letter must be a capital. Folders alternate between left and right: A is index 0 at row 9,
  // column 28, B is index 1 at row 9, column 69, and Y is index 24, alone on the left of row 21.
  const int index = letter - 'A';
  const int col = index % 2 == 0 ? 28 : 69;
  return row_text(screen, 9 + index / 2, col, col + 2);
}

// Looks at both ends of row 24. The search from position 0 accepts the text at the start of the
// row and nowhere else, and the "? " in columns 77 and 78 shows that the prompt is complete and on
// its row.
bool shows_menu(const addon::ScreenModel& screen) {
  return trimmed_row(screen, 24).rfind(" Type 'Z' and press 'ENTER' to quit", 0) == 0 &&
         row_text(screen, 24, 77, 78) == "? ";
}

// No key is typed, so the input ends at the first prompt. That counts as a normal end with status
// 0, and the menu stays on the screen to be compared.
TEST(SubeditMenu, ShowsEveryFolderWithItsRecordsCount) {
  TempDir dir;
  dir.write_file("Randplan.fil", plan_image(distinct_count));
  dir.write_file("TPN.fil", make_tpn_image());
  const ProgramOutcome outcome = run_subedit_with("");
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.end.kind, ProgramEnd::Kind::kNormal);
  expect_menu_rows(outcome.screen, kDistinctMenu);
  // The typed line would start right after "? ".
  EXPECT_EQ(outcome.screen.cursor_row(), 24);
  // The two characters of "? " fill columns 77 and 78, so a typed line has just columns 79 and 80
  // before it wraps.
  EXPECT_EQ(outcome.screen.cursor_col(), 79);
  EXPECT_EQ(outcome.files_open_after_end, 0);
}

// The numbers are text colours: 2 green, 7 white, 14 yellow, 15 bright white. Together the checks
// follow the pieces in which a row is printed, so a piece that grows by one column shifts the
// colours after it and fails here.
TEST(SubeditMenu, ColoursOfEveryPiece) {
  TempDir dir;
  dir.write_file("Randplan.fil", plan_image(distinct_count));
  const addon::ScreenModel screen = run_subedit_with("").screen;
  EXPECT_TRUE(colored(screen, 1, 1, 80, 2));
  EXPECT_TRUE(colored(screen, 2, 1, 7, 2));
  EXPECT_TRUE(colored(screen, 2, 8, 72, 7));
  EXPECT_TRUE(colored(screen, 2, 73, 80, 2));
  EXPECT_TRUE(colored(screen, 4, 1, 79, 7));
  EXPECT_TRUE(colored(screen, 6, 1, 74, 15));
  // Row 7: the titles bright white, the two arrows and the blanks between
  // them yellow.
  EXPECT_TRUE(colored(screen, 7, 1, 36, 15));
  // The arrow is checked by its cell code, since 25 is a control code that code page 437 draws as
  // a down arrow.
  EXPECT_EQ(screen.cell(7, 37).code, 25);
  EXPECT_EQ(screen.cell(7, 78).code, 25);
  EXPECT_TRUE(colored(screen, 7, 37, 61, 14));
  EXPECT_TRUE(colored(screen, 7, 62, 77, 15));
  EXPECT_TRUE(colored(screen, 7, 78, 78, 14));
  // Rows 9 to 20 hold two folders each, A to X. Y has no partner, so row 21 is checked apart and
  // on its left half alone.
  for (int row = 9; row <= 20; ++row) {
    EXPECT_TRUE(colored(screen, row, 1, 27, 7));    // label and blanks
    EXPECT_TRUE(colored(screen, row, 28, 30, 15));  // count
    EXPECT_TRUE(colored(screen, row, 31, 41, 14));  // letter piece
    EXPECT_TRUE(colored(screen, row, 42, 68, 7));
    EXPECT_TRUE(colored(screen, row, 69, 71, 15));
    EXPECT_TRUE(colored(screen, row, 72, 78, 14));
  }
  EXPECT_TRUE(colored(screen, 20, 79, 79, 14));  // the blank after X
  EXPECT_TRUE(colored(screen, 21, 1, 27, 7));
  EXPECT_TRUE(colored(screen, 21, 28, 30, 15));
  EXPECT_TRUE(colored(screen, 21, 31, 37, 14));
  // Row 23: only "letter" yellow and 'ENTER' green.
  EXPECT_TRUE(colored(screen, 23, 1, 10, 7));
  EXPECT_TRUE(colored(screen, 23, 11, 16, 14));
  EXPECT_TRUE(colored(screen, 23, 17, 69, 7));
  EXPECT_TRUE(colored(screen, 23, 70, 76, 2));
  // Row 24: Z yellow, 'ENTER' and its blank green, the line input white.
  EXPECT_TRUE(colored(screen, 24, 1, 7, 7));
  EXPECT_TRUE(colored(screen, 24, 8, 8, 14));
  EXPECT_TRUE(colored(screen, 24, 9, 20, 7));
  EXPECT_TRUE(colored(screen, 24, 21, 28, 2));
  EXPECT_TRUE(colored(screen, 24, 29, 78, 7));
}

TEST(SubeditMenu, CountsZeroAndFullFitTheirFields) {
  struct Case {
    int count;
    const char* field;
  };
  // 0 and 255 are the ends of what one byte can hold, 7 and 42 the shorter widths. Each must be
  // right-aligned in three columns, or the letter piece after it would move.
  for (const Case c : {Case{0, "  0"}, Case{255, "255"}, Case{7, "  7"}, Case{42, " 42"}}) {
    TempDir dir;
    dir.write_file("Randplan.fil", plan_image([&](int) { return c.count; }));
    const addon::ScreenModel screen = run_subedit_with("").screen;
    for (char letter = 'A'; letter <= 'Y'; ++letter) {
      EXPECT_EQ(menu_count(screen, letter), c.field) << "count " << c.count << " folder " << letter;
    }
    // Every folder row still takes one screen row: the menu ends on row 24.
    EXPECT_TRUE(shows_menu(screen)) << "count " << c.count;
    // Y's row is 27 columns of label, 3 of count and 7 of letter piece, 37 in all whatever the
    // count is.
    EXPECT_EQ(trimmed_row(screen, 21).size(), 37U);
  }
}

// Opening a file that is not there creates it with no bytes, and reading past its end yields
// zeroes. So the first run in an empty folder shows a menu of zeroes and leaves an empty
// Randplan.fil behind.
TEST(SubeditMenu, MissingFileShowsZeroesAndIsCreatedEmpty) {
  TempDir dir;
  const ProgramOutcome outcome = run_subedit_with("");
  for (char letter = 'A'; letter <= 'Y'; ++letter)
    EXPECT_EQ(menu_count(outcome.screen, letter), "  0") << letter;
  ASSERT_TRUE(dir.exists("Randplan.fil"));
  EXPECT_TRUE(dir.read_file("Randplan.fil").empty());
  EXPECT_FALSE(dir.exists("TPN.fil"));  // only a chosen count reads the byte table
}

TEST(SubeditMenu, ShortFileShowsZeroPastItsEnd) {
  // The length is chosen to cut between two neighbouring folders: B's count is the second last
  // byte of the file, at index 274, and C's would be at index 290.
  TempDir dir;
  // 276 bytes: the counts of records up to 18 (position 275) are inside.
  dir.write_file("Randplan.fil", plan_image(distinct_count, 276));
  const addon::ScreenModel screen = run_subedit_with("").screen;
  EXPECT_EQ(menu_count(screen, 'A'), "128");  // record 17
  EXPECT_EQ(menu_count(screen, 'B'), "165");  // record 18
  EXPECT_EQ(menu_count(screen, 'C'), "  0");  // record 19, position 291
  EXPECT_EQ(menu_count(screen, 'I'), "  0");  // record 29
  EXPECT_EQ(menu_count(screen, 'O'), " 48");  // record 1
  // Reading past the end must not make the file longer.
  EXPECT_EQ(dir.read_file("Randplan.fil").size(), 276U);
}

TEST(SubeditMenu, BytesOtherThanTheShownCountsChangeNothing) {
  TempDir dir;
  dir.write_file("Randplan.fil", plan_image(distinct_count));
  const addon::ScreenModel before = run_subedit_with("").screen;
  // Change the counts of the hidden records 7, 8, 25, 27 and 30 and every
  // byte but offset 2 of every record.
  Bytes changed = plan_image(distinct_count);
  // The index counts from 0 and the records from 1. XOR with a value that is not zero changes each
  // byte it is applied to, so none of the altered bytes can keep its old value by chance.
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const std::size_t record = i / 16 + 1;
    // These five records belong to no folder letter: the 25 folders use the other records from 1
    // to 29.
    const bool hidden = record == 7 || record == 8 || record == 25 || record == 27 || record == 30;
    if (i % 16 != 2 || hidden) changed[i] = static_cast<std::uint8_t>(changed[i] ^ 0x5A);
  }
  dir.write_file("Randplan.fil", changed);
  const addon::ScreenModel after = run_subedit_with("").screen;
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(row_text(after, row), row_text(before, row)) << "row " << row;
}

TEST(SubeditDispatch, ALetterInEitherCaseOpensItsFoldersDialog) {
  struct Case {
    const char* keys;
    const char* heading;
    int count;
  };
  // The dialog lists the count of the folder's own record (record % 12).
  const Case cases[] = {
      {"a\r", "  SKIN FOLDER 109E (109E3)", 5},
      {"A\r", "  SKIN FOLDER 109E (109E3)", 5},
      {"h\r", "  SKIN FOLDER B26A (AMIOT)", 9},
      {"H\r", "  SKIN FOLDER B26A (AMIOT)", 9},
      {"y\r", "  SKIN FOLDER TYPH (H75-A)", 2},
      {"g\r", "  SKIN FOLDER 190DE(109E1)", 0},
      {"V\r", "  SKIN FOLDER SP14 (BELGIAN HURRICANE)", 1},
      {"i\r", "  SKIN FOLDER H111 (He111)", 5},
      {"  q  \r", "  SKIN FOLDER P47C (109E3)", 3},  // the line input drops the blanks
      {"\"n\"\r", "  SKIN FOLDER MOSQ (BLENHEIM)", 4},
  };
  // The input ends at the yes/no question, so the dialog is still on the screen. Heading and count
  // list are checked together, as a letter could find the right name and still read the wrong
  // record: H must show record 9's count, 9, and Y record 14's, 2.
  for (const Case& c : cases) {
    TempDir dir;
    dir.write_file("Randplan.fil", plan_image(small_count));
    const addon::ScreenModel screen = run_subedit_with(c.keys).screen;
    EXPECT_EQ(row_text(screen, 8), full_row(c.heading)) << c.keys;
    EXPECT_TRUE(colored(screen, 8, 1, 80, 14, true)) << c.keys;
    EXPECT_EQ(row_text(screen, 11), number_list_row(c.count)) << c.keys;
  }
}

TEST(SubeditDispatch, ALineWithACommaIsAskedForAgain) {
  TempDir dir;
  dir.write_file("Randplan.fil", plan_image(small_count));
  // The comma makes two values of the line where one is wanted, so it neither opens A nor quits.
  // The b typed at the repeated prompt is what opens a dialog.
  const addon::ScreenModel screen = run_subedit_with("a,b\rb\r").screen;
  EXPECT_EQ(row_text(screen, 8), full_row("  SKIN FOLDER 109G (109E3)"));
}

TEST(SubeditDispatch, EveryOtherLineQuitsWithABlankScreenAndNothingWritten) {
  // The list goes round the edges of what counts as a letter: nothing at all, two characters, a
  // digit, and "@" and "[", the neighbours of A and Z in ASCII. Quotes keep the blank in "a ",
  // which makes it two characters, while the unquoted blanks round a q are dropped.
  for (const char* keys :
       {"Z\r", "z\r", "\r", "AB\r", "1\r", "Q1\r", "A B\r", "\"a \"\r", "@\r", "[\r"}) {
    TempDir dir;
    const Bytes plan = plan_image(distinct_count);
    const Bytes table = make_tpn_image();
    dir.write_file("Randplan.fil", plan);
    dir.write_file("TPN.fil", table);
    const ProgramOutcome outcome = run_subedit_with(keys);
    EXPECT_EQ(outcome.exit_status, 0) << keys;
    EXPECT_EQ(outcome.end.kind, ProgramEnd::Kind::kNormal) << keys;
    EXPECT_TRUE(blank_screen(outcome.screen)) << keys;
    EXPECT_TRUE(colored(outcome.screen, 1, 1, 80, 7)) << keys;
    EXPECT_EQ(dir.read_file("Randplan.fil"), plan) << keys;
    EXPECT_EQ(dir.read_file("TPN.fil"), table) << keys;
    EXPECT_EQ(outcome.files_open_after_end, 0) << keys;
  }
}

TEST(SubeditDispatch, QuittingStopsBeforeAnyFurtherInput) {
  TempDir dir;
  const Bytes plan = plan_image(distinct_count);
  dir.write_file("Randplan.fil", plan);
  // Whatever follows the quitting line is never read.
  const ProgramOutcome outcome = run_subedit_with("z\ra\ry7\r");
  EXPECT_TRUE(blank_screen(outcome.screen));
  EXPECT_EQ(dir.read_file("Randplan.fil"), plan);
}

// The same Ctrl-C is ignored at the yes/no question: the line input turns it into a break, the
// single key poll does not. A break still ends with status 0, so the kind of end is what tells it
// from a normal one.
TEST(SubeditDispatch, CtrlCWhileTypingTheLetterIsABreak) {
  TempDir dir;
  const Bytes plan = plan_image(distinct_count);
  dir.write_file("Randplan.fil", plan);
  const ProgramOutcome outcome =
      flows::run_with_keys(subedit::run_subedit, "SUBEDIT ", "a\x03", false);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.end.kind, ProgramEnd::Kind::kBreak);
  // "*Break*" follows the typed letter; the row is full after its first
  // character, so the rest wraps and scrolls the menu up by one row.
  EXPECT_EQ(row_text(outcome.screen, 23, 77, 80), "? a*");
  EXPECT_EQ(trimmed_row(outcome.screen, 24), "Break*");
  EXPECT_EQ(dir.read_file("Randplan.fil"), plan);
}

}  // namespace

namespace {

// Y stands in column 58 and N in column 60, which is where the colour checks look for yellow.
constexpr const char* kQuestion =
    "  Do you really want to update the number of subfolders <Y/N> ? ";
constexpr const char* kTakenIntoAccount =
    "  are taken into account in the STMVAL random skin selection process";
constexpr const char* kCountPrompt = " Type the number of subfolders (1 to 255) ? ";

// Folder A's record (17) holding the given count; every other count 1.
Bytes plan_with_a_count(int count) {
  // The other records hold 1, which none of the callers uses for A, so a dialog that read the
  // wrong record would list a single subfolder and fail.
  return plan_image([&](int record) { return record == 17 ? count : 1; });
}

TEST(SubeditDialog, RowsForShortCountLists) {
  struct Case {
    int count;
    std::vector<std::string> list_rows;  // from row 11 on
  };
  // 14 is the largest count whose list fits on one row. At 15 the new number moves to the next row
  // as a whole, with its blanks, and pushes everything below it down by one.
  const Case cases[] = {
      {0, {"  At the moment, subfolder(s) "}},
      {3, {"  At the moment, subfolder(s)  1  2  3 "}},
      {14, {"  At the moment, subfolder(s)  1  2  3  4  5  6  7  8  9  10  11  12  13  14 "}},
      {15,
       {"  At the moment, subfolder(s)  1  2  3  4  5  6  7  8  9  10  11  12  13  14 ", " 15 "}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write_file("Randplan.fil", plan_with_a_count(c.count));
    const addon::ScreenModel screen = run_subedit_with("a\r").screen;
    // The expected screen is put together from the top: ten fixed rows, the list from row 11, six
    // rows up to the one after the question, then empty rows until there are 25.
    std::vector<std::string> rows = {
        kStarRow, kTitleRow, kStarRow, kSubtitle, "", "", "", "  SKIN FOLDER 109E (109E3)", "", ""};
    rows.insert(rows.end(), c.list_rows.begin(), c.list_rows.end());
    for (const char* row : {"", kTakenIntoAccount, "", "", kQuestion, ""}) rows.emplace_back(row);
    rows.resize(25);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(row_text(screen, row), full_row(rows[static_cast<std::size_t>(row - 1)]))
          << "count " << c.count << " row " << row;
    }
    // The question comes five rows after the last row of the list: 11 + 5 = 16 for one row, 12 + 5
    // = 17 for two. The line about the selection process is three rows above it.
    const int question_row = c.count < 15 ? 16 : 17;
    EXPECT_TRUE(colored(screen, 8, 1, 80, 14, true)) << c.count;
    EXPECT_TRUE(colored(screen, 11, 1, 30, 7)) << c.count;
    if (c.count > 0) {
      // Numbers up to 9 take three columns each, so 3 ends at column 39 and 9 at column 57. The
      // wider numbers after 9 are left out of the colour check, which keeps the sum simple.
      EXPECT_TRUE(colored(screen, 11, 31, 30 + 3 * std::min(c.count, 9), 15)) << c.count;
    }
    EXPECT_TRUE(colored(screen, question_row - 3, 1, 68, 7)) << c.count;
    EXPECT_TRUE(colored(screen, question_row, 1, 57, 7)) << c.count;
    EXPECT_TRUE(colored(screen, question_row, 58, 58, 14)) << c.count;
    EXPECT_TRUE(colored(screen, question_row, 59, 59, 7)) << c.count;
    EXPECT_TRUE(colored(screen, question_row, 60, 60, 14)) << c.count;
    EXPECT_TRUE(colored(screen, question_row, 61, 64, 7)) << c.count;
  }
}

// The 255 numbers take 15 rows. Starting on row 11 they reach the bottom of the screen, and the
// lines after them scroll it by eight rows, so the list is found on rows 3 to 17 and the banner is
// gone. The rows ending in 111 and 255 fill exactly 80 columns, and such a row must not leave an
// extra empty one behind it.
TEST(SubeditDialog, AFullCountListScrollsTheBannerAway) {
  TempDir dir;
  dir.write_file("Randplan.fil", plan_with_a_count(255));
  const addon::ScreenModel screen = run_subedit_with("a\r").screen;
  EXPECT_EQ(row_text(screen, 1), full_row(""));
  EXPECT_EQ(row_text(screen, 2), full_row(""));
  EXPECT_EQ(
      row_text(screen, 3),
      full_row("  At the moment, subfolder(s)  1  2  3  4  5  6  7  8  9  10  11  12  13  14 "));
  EXPECT_EQ(
      row_text(screen, 8),
      full_row(" 95  96  97  98  99  100  101  102  103  104  105  106  107  108  109  110  111 "));
  EXPECT_EQ(
      row_text(screen, 17),
      full_row(" 240  241  242  243  244  245  246  247  248  249  250  251  252  253  254  255 "));
  EXPECT_EQ(row_text(screen, 18), full_row(""));
  EXPECT_EQ(row_text(screen, 19), full_row(kTakenIntoAccount));
  EXPECT_EQ(row_text(screen, 22), full_row(kQuestion));
  EXPECT_EQ(row_text(screen, 23), full_row(""));
  EXPECT_EQ(row_text(screen, 24), full_row(""));
  EXPECT_EQ(row_text(screen, 25), full_row(""));
  EXPECT_TRUE(colored(screen, 17, 1, 80, 15));
}

TEST(SubeditDialog, NoReturnsToAFreshMenuWithNothingWritten) {
  // The answer is a single key: no Return follows the n.
  for (const char* keys : {"a\rn", "a\rN"}) {
    TempDir dir;
    const Bytes plan = plan_image(small_count);
    dir.write_file("Randplan.fil", plan);
    const ProgramOutcome outcome = run_subedit_with(keys);
    EXPECT_TRUE(shows_menu(outcome.screen)) << keys;
    EXPECT_EQ(menu_count(outcome.screen, 'A'), "  5") << keys;
    EXPECT_EQ(dir.read_file("Randplan.fil"), plan) << keys;
    EXPECT_FALSE(dir.exists("TPN.fil")) << keys;
  }
}

TEST(SubeditDialog, OtherKeysAtTheQuestionAreIgnored) {
  // Holds a Return, a Ctrl-C, plain keys and the sequences of arrow and function keys, whose
  // letters must not be taken as answers. The zero byte is added apart, because a string built
  // from a literal stops at the first one.
  const std::string ignored = std::string("\r\x1b[A5x \x03Z\x1bOP\x1b[21~\x7f\t") + '\0';
  TempDir dir;
  const Bytes plan = plan_image(small_count);
  dir.write_file("Randplan.fil", plan);
  const addon::ScreenModel waiting = run_subedit_with("a\r").screen;
  const addon::ScreenModel after_keys = run_subedit_with("a\r" + ignored).screen;
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(row_text(after_keys, row), row_text(waiting, row)) << row;
  // A Y after them still answers the question.
  const addon::ScreenModel asked = run_subedit_with("a\r" + ignored + "y").screen;
  // The question is on row 16, as A's five subfolders fit on one row. Y leaves three empty rows
  // before the count prompt, and nothing is written while that prompt waits.
  EXPECT_EQ(row_text(asked, 17), full_row(""));
  EXPECT_EQ(row_text(asked, 18), full_row(""));
  EXPECT_EQ(row_text(asked, 19), full_row(""));
  EXPECT_EQ(row_text(asked, 20), full_row(kCountPrompt));
  EXPECT_EQ(dir.read_file("Randplan.fil"), plan);
}

// Writes one count for folder A (positions 259 and 260) through the dialog
// and checks the five bytes 259-263 and that nothing else changed.
struct WriteCase {
  // The answer to the count prompt, without its last Return, which the test adds. It may hold a
  // Return of its own: "abc" is refused and the 9 after it is read at the repeated prompt.
  const char* typed;
  int written;  // b0, the value the group fetched from the byte table starts with
};

TEST(SubeditWrite, ACountCopiesItsGroupFromTheByteTableTwice) {
  // Besides plain numbers there are hexadecimal, octal, exponent and suffix forms, and blanks
  // inside a number are dropped. Halves come out as if 1 were added first and the sum rounded to
  // the even number: 1.5 becomes 2.5, then 2, the position of value 1, while 2.5 becomes 3.5, then
  // 4, the position of value 3.
  const WriteCase cases[] = {
      {"7", 7},       {"1", 1},       {"255", 255},   {"&HFF", 255},
      {"1.5", 1},     {"2.5", 3},     {"1.6", 2},     {"3.5", 3} /* 4.5 rounds to 4 */,
      {"254.5", 255}, {"1E2", 100},   {"  12  ", 12}, {"2 5", 25},
      {"abc\r9", 9},  {"128!", 128},  {"&O17", 15},   {"+6", 6},
      {"1.49", 1},    {"254.4", 254},
  };
  for (const WriteCase& c : cases) {
    TempDir dir;
    const Bytes plan = plan_image(small_count);
    const Bytes table = make_tpn_image();
    dir.write_file("Randplan.fil", plan);
    dir.write_file("TPN.fil", table);
    const ProgramOutcome outcome = run_subedit_with(std::string("a\ry") + c.typed + "\r");
    const Bytes after = dir.read_file("Randplan.fil");
    const auto b0 = static_cast<std::size_t>(c.written);
    // Positions count from 1, so value b0 is at b0 + 1. The five bytes are what a group of four
    // leaves when it is put at 259 and then again at 260: for 7 the first gives 7 8 9 10, the
    // second covers all but its first byte, and 7 7 8 9 10 remains. The opposite order would end
    // in 10 10.
    const std::vector<std::uint8_t> window = {byte_at(table, b0 + 1), byte_at(table, b0 + 1),
                                              byte_at(table, b0 + 2), byte_at(table, b0 + 3),
                                              byte_at(table, b0 + 4)};
    for (std::size_t k = 0; k < 5; ++k)
      EXPECT_EQ(byte_at(after, 259 + k), window[k]) << c.typed << " +" << k;
    // Positions inside the window may be equal before and after, as a new byte can match the old
    // one; what counts is that nothing outside it differs.
    for (std::size_t pos : differing_positions(plan, after)) {
      EXPECT_TRUE(pos >= 259 && pos <= 263) << c.typed << ": position " << pos << " changed";
    }
    EXPECT_EQ(dir.read_file("TPN.fil"), table) << c.typed;
    // The next pass reads the file again and shows the new count.
    EXPECT_TRUE(shows_menu(outcome.screen)) << c.typed;
    // Three digits and the closing zero: no byte value needs more.
    char field[4];
    std::snprintf(field, sizeof field, "%3d", c.written);
    EXPECT_EQ(menu_count(outcome.screen, 'A'), field) << c.typed;
    EXPECT_EQ(outcome.files_open_after_end, 0) << c.typed;
  }
}

TEST(SubeditWrite, AFullCountTakesTheBytesAfterTheTable) {
  TempDir dir;
  const Bytes plan = plan_image(small_count);
  Bytes table = make_tpn_image();
  // The group for 255 starts at position 256, the last entry of the table, and runs three bytes
  // past it. Marked bytes there show that they are copied from the file and not counted on from
  // 255 or wrapped to 0.
  table[256] = 0xA1;  // positions 257-259
  table[257] = 0xB2;
  table[258] = 0xC3;
  dir.write_file("Randplan.fil", plan);
  dir.write_file("TPN.fil", table);
  run_subedit_with("a\ry255\r");
  const Bytes after = dir.read_file("Randplan.fil");
  EXPECT_EQ(Bytes(after.begin() + 258, after.begin() + 263), (Bytes{255, 255, 0xA1, 0xB2, 0xC3}));
}

TEST(SubeditWrite, ADamagedTableIsCopiedAsFound) {
  TempDir dir;
  Bytes table = make_tpn_image();
  // The count typed merely chooses the place in the table; the byte found there is what gets
  // stored. So 7 is typed and 200 is what the next menu shows.
  table[7] = 200;  // the group for 7 now reads 200, 8, 9, 10
  dir.write_file("Randplan.fil", plan_image(small_count));
  dir.write_file("TPN.fil", table);
  const ProgramOutcome outcome = run_subedit_with("a\ry7\r");
  const Bytes after = dir.read_file("Randplan.fil");
  EXPECT_EQ(Bytes(after.begin() + 258, after.begin() + 263), (Bytes{200, 200, 8, 9, 10}));
  EXPECT_EQ(menu_count(outcome.screen, 'A'), "200");
}

TEST(SubeditWrite, CountsOutOfRangeWriteNothing) {
  // The range is checked before any rounding: 0.999 and 255.5 are refused although 0.999 would
  // round to 1. An empty or blank line is not asked again, unlike "abc", but goes back to the menu
  // like a zero.
  for (const char* typed :
       {"0", "256", "300", "-1", "0.5", "255.5", "", "   ", "-0.4", "1E3", "&HFFFF", "0.999"}) {
    TempDir dir;
    const Bytes plan = plan_image(small_count);
    dir.write_file("Randplan.fil", plan);
    const ProgramOutcome outcome = run_subedit_with(std::string("a\ry") + typed + "\r");
    EXPECT_EQ(dir.read_file("Randplan.fil"), plan) << "\"" << typed << "\"";
    // The byte table is not even opened.
    EXPECT_FALSE(dir.exists("TPN.fil")) << "\"" << typed << "\"";
    EXPECT_TRUE(shows_menu(outcome.screen)) << "\"" << typed << "\"";
  }
}

// As with Randplan.fil, opening the missing table creates it empty and its bytes read as zero. The
// count is in range, so the write goes ahead and A's old count of 5 is replaced by 0.
TEST(SubeditWrite, AMissingByteTableWritesZeroes) {
  TempDir dir;
  const Bytes plan = plan_image(small_count);
  dir.write_file("Randplan.fil", plan);
  const ProgramOutcome outcome = run_subedit_with("a\ry7\r");
  const Bytes after = dir.read_file("Randplan.fil");
  EXPECT_EQ(Bytes(after.begin() + 258, after.begin() + 263), (Bytes{0, 0, 0, 0, 0}));
  for (std::size_t pos : differing_positions(plan, after))
    EXPECT_TRUE(pos >= 259 && pos <= 263) << pos;
  EXPECT_EQ(menu_count(outcome.screen, 'A'), "  0");
  ASSERT_TRUE(dir.exists("TPN.fil"));
  EXPECT_TRUE(dir.read_file("TPN.fil").empty());
}

TEST(SubeditWrite, AShortByteTableGivesZeroesPastItsEnd) {
  TempDir dir;
  dir.write_file("Randplan.fil", plan_image(small_count));
  // The group for 7 covers positions 8 to 11 and the file ends at 10, so 7, 8 and 9 are read and
  // the last byte is zero.
  dir.write_file("TPN.fil", make_tpn_image(10));  // bytes 0..9
  run_subedit_with("a\ry7\r");
  const Bytes after = dir.read_file("Randplan.fil");
  EXPECT_EQ(Bytes(after.begin() + 258, after.begin() + 263), (Bytes{7, 7, 8, 9, 0}));
}

TEST(SubeditWrite, EachFolderWritesItsOwnRecord) {
  // Menu order A to Y and the first write position of each folder.
  const int positions[] = {259, 275, 291, 307, 323, 355, 371, 131, 451, 147, 403, 435, 339,
                           243, 3,   19,  35,  51,  67,  83,  179, 195, 163, 227, 211};
  // Each position is 16 times the folder's record less 13: A's record 17 gives 259 and O's record
  // 1 gives 3. The table is written out here, so an error in the program's own folder table cannot
  // hide itself.
  for (int index = 0; index < 25; ++index) {
    const char letter = static_cast<char>('a' + index);
    // A value of its own for each folder, 100 to 124. The three digits fill the menu field without
    // padding, and value + 3 stays within a byte.
    const int value = 100 + index;
    TempDir dir;
    const Bytes plan = plan_image(small_count);
    const Bytes table = make_tpn_image();
    dir.write_file("Randplan.fil", plan);
    dir.write_file("TPN.fil", table);
    const ProgramOutcome outcome =
        run_subedit_with(std::string(1, letter) + "\ry" + std::to_string(value) + "\r");
    const Bytes after = dir.read_file("Randplan.fil");
    const auto p = static_cast<std::size_t>(positions[index]);
    const auto v = static_cast<std::uint8_t>(value);
    EXPECT_EQ(
        Bytes(after.begin() + static_cast<long>(p) - 1, after.begin() + static_cast<long>(p) + 4),
        (Bytes{v, v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(v + 2),
               static_cast<std::uint8_t>(v + 3)}))
        << letter;
    for (std::size_t pos : differing_positions(plan, after)) {
      EXPECT_TRUE(pos >= p && pos <= p + 4) << letter << ": position " << pos << " changed";
    }
    EXPECT_EQ(menu_count(outcome.screen, static_cast<char>('A' + index)), std::to_string(value))
        << letter;
  }
}

TEST(SubeditWrite, EveryPassShowsWhatIsOnDisk) {
  TempDir dir;
  const Bytes plan = plan_image(small_count);
  dir.write_file("Randplan.fil", plan);
  dir.write_file("TPN.fil", make_tpn_image());
  // Two writes, a refusal and an out-of-range count, then the dialog of A
  // again: it lists the count written first.
  const ProgramOutcome outcome = run_subedit_with("a\ry3\rB\rY9\rc\rnA\ry0\ra\r");
  const Bytes after = dir.read_file("Randplan.fil");
  EXPECT_EQ(byte_at(after, 259), 3);
  EXPECT_EQ(byte_at(after, 275), 9);
  // C was refused with n, so its byte must still be the one from the start, untouched by the
  // writes to A and B before it.
  EXPECT_EQ(byte_at(after, 291), byte_at(plan, 291));
  // The list shows 3, neither the 5 A had at the start nor the 0 typed later, which was out of
  // range and left the file alone.
  EXPECT_EQ(row_text(outcome.screen, 11), number_list_row(3));
}

}  // namespace

namespace {

TEST(SubeditPass, ANewPassShowsChangesMadeByOthers) {
  TempDir dir;
  const Bytes plan = plan_image(small_count);
  dir.write_file("Randplan.fil", plan);
  // While the dialog of A waits, another program sets B's count to 77.
  Bytes changed = plan;
  // Index 274 is offset 2 of record 18, the count of B.
  changed[274] = 77;
  addon::testing::MemoryTerminal terminal;
  // The two keys are typed as separate chunks so that the hook belongs to the n alone. It runs
  // when that chunk is read, after the dialog was drawn and before the program acts on the answer,
  // so the file changes between two passes.
  terminal.type("a\r");
  terminal.type("n");
  terminal.when_read("n", [&] { dir.write_file("Randplan.fil", changed); });
  const ProgramOutcome outcome = addon::run_program_captured(
      terminal, "SUBEDIT ", subedit::run_subedit, addon::system_file_calls());
  // Had the hook not run, the file would never have been changed and the checks below would say
  // nothing about a new pass.
  ASSERT_EQ(terminal.read_hooks_left(), 0u);
  EXPECT_TRUE(shows_menu(outcome.screen));
  EXPECT_EQ(menu_count(outcome.screen, 'B'), " 77");
  // The refused dialog must not write back what the program read before the change.
  EXPECT_EQ(dir.read_file("Randplan.fil"), changed);
}

}  // namespace
