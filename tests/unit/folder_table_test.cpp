// The editor's folder table: which record each folder letter reaches, and
// which typed lines select a folder.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "folder_table.h"

namespace {

using subedit::folder_for_line;
using subedit::folder_table;
using subedit::FolderEntry;

TEST(FolderTable, LettersRunFromAToYAndEveryTextHasItsWidth) {
  // Fixes both the order and the length of the table: a letter that is skipped, repeated or out of
  // place fails at its own entry, and an empty table fails at the check for Z after the loop.
  char expected = 'A';
  for (const FolderEntry& entry : folder_table()) {
    EXPECT_EQ(entry.letter, expected);
    EXPECT_EQ(entry.menu_label.size(), 22U) << entry.letter;
    EXPECT_EQ(entry.menu_label.substr(0, 8), " Folder ") << entry.letter;
    EXPECT_EQ(entry.menu_label.substr(8, 4), entry.folder_code) << entry.letter;
    const std::string_view heading = entry.dialog_heading.text();
    ASSERT_EQ(heading.size(), 80U) << entry.letter;
    // The fixed words take 14 characters, so 16 reaches just the first two of the folder code;
    // from there the headings have their own spelling.
    EXPECT_EQ(heading.substr(0, 16), "  SKIN FOLDER " + std::string(entry.folder_code.substr(0, 2)))
        << entry.letter;
    // The title ends at its closing parenthesis; only blanks follow it.
    const std::size_t close = heading.find(')');
    // Stops the test here, because npos + 1 wraps to 0 and the blank check below would then search
    // the heading from its start.
    ASSERT_NE(close, std::string_view::npos) << entry.letter;
    EXPECT_EQ(heading.find_first_not_of(' ', close + 1), std::string_view::npos) << entry.letter;
    ++expected;
  }
  EXPECT_EQ(expected, 'Z');
}

TEST(FolderTable, HeadingsKeepTheirOwnSpelling) {
  const auto& table = folder_table();
  EXPECT_EQ(table[6].dialog_heading.text().substr(0, 26), "  SKIN FOLDER 190DE(109E1)");
  EXPECT_EQ(table[8].dialog_heading.text().substr(0, 26), "  SKIN FOLDER H111 (He111)");
  EXPECT_EQ(table[8].menu_label, " Folder H111 ( HE111 )");
  EXPECT_EQ(table[21].dialog_heading.text().substr(0, 38),
            "  SKIN FOLDER SP14 (BELGIAN HURRICANE)");
}

TEST(FolderTable, FoldersCoverEveryRecordButTheFiveHiddenOnes) {
  std::set<int> records;
  // A set drops order and repeats, so the comparison is about which records can be reached, not by
  // which letter.
  for (const FolderEntry& entry : folder_table()) records.insert(entry.record);
  std::set<int> expected;
  for (int r = 1; r <= subedit::kRecordsRead; ++r) {
    if (r != 7 && r != 8 && r != 25 && r != 27 && r != 30) expected.insert(r);
  }
  EXPECT_EQ(records, expected);
}

TEST(FolderTable, WritePositionsAreTheCountAndTheByteAfterIt) {
  struct Case {
    char letter;
    int record;
    std::int32_t p;
  };
  // Each position is 16 * (record - 1) + 3: record 17 gives 16 * 16 + 3 = 259, and record 1 gives
  // 3.
  const Case cases[] = {{'A', 17, 259}, {'H', 9, 131}, {'I', 29, 451}, {'N', 16, 243},
                        {'O', 1, 3},    {'T', 6, 83},  {'X', 15, 227}, {'Y', 14, 211}};
  for (const Case& c : cases) {
    const FolderEntry& entry = folder_table()[static_cast<std::size_t>(c.letter - 'A')];
    EXPECT_EQ(entry.record, c.record) << c.letter;
    EXPECT_EQ(subedit::first_write_position(entry), c.p) << c.letter;
    EXPECT_EQ(subedit::second_write_position(entry), c.p + 1) << c.letter;
  }
  // The byte the menu shows is the one the dialog writes first.
  for (const FolderEntry& entry : folder_table()) {
    EXPECT_EQ(subedit::count_position(entry.record), subedit::first_write_position(entry))
        << entry.letter;
  }
  // No folder letter reaches record 30, so the loop above does not cover it: 16 * 29 + 3 = 467.
  EXPECT_EQ(subedit::count_position(30), 467);
}

TEST(FolderTable, ALineSelectsAFolderOnlyWhenItIsExactlyOneLetter) {
  for (const FolderEntry& entry : folder_table()) {
    const std::string upper(1, entry.letter);
    const std::string lower(1, static_cast<char>(entry.letter - 'A' + 'a'));
    // Compares addresses, so the lookup has to return a pointer into the same table that
    // folder_table() refers to, not to a copy.
    EXPECT_EQ(folder_for_line(upper), &entry) << upper;
    EXPECT_EQ(folder_for_line(lower), &entry) << lower;
  }
  // Z quits; so does everything that is not one folder letter, including
  // the characters next to the letters in the character set.
  for (std::string_view line : {"Z", "z", "", "AB", "aa", "1", "Q1", "A B", " a", "a ", "@", "[",
                                "`", "{", "\x01", "\xc1"}) {
    // 0xC1 is 'A' (0x41) with the top bit set and 0x01 is its low five bits, so a lookup that
    // masks bits would take them for A.
    EXPECT_EQ(folder_for_line(line), nullptr) << "\"" << line << "\"";
  }
}

}  // namespace
