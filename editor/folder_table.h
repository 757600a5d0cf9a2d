// The 25 aircraft folders the editor offers, in menu order, and where each
// folder's subfolder count lives in Randplan.fil.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace subedit {

// Randplan.fil is made of 16-byte records numbered from 1; the editor reads
// the counts of the first 30 of them.
inline constexpr int kRecordSize = 16;
inline constexpr int kRecordsRead = 30;

// 1-based position of the subfolder count (record offset 2) of a record.
constexpr std::int32_t count_position(int record) { return kRecordSize * record - 13; }

// A dialog heading: the folder's title followed by blanks to fill a whole
// screen row, so that it is printed as one 80-character item.
class PaddedHeading {
 public:
  static constexpr std::size_t kWidth = 80;

  template <std::size_t N>
  consteval PaddedHeading(const char (&title)[N]) {  // NOLINT: implicit on purpose, for the table
    static_assert(N - 1 <= kWidth, "a heading must fit on one row");
    for (std::size_t i = 0; i < kWidth; ++i) chars_[i] = i < N - 1 ? title[i] : ' ';
  }
  constexpr std::string_view text() const { return {chars_.data(), chars_.size()}; }

 private:
  std::array<char, kWidth> chars_{};
};

struct FolderEntry {
  char letter;                   // upper case; the lower-case letter selects it too
  std::string_view folder_code;  // the game's name of the aircraft folder
  std::string_view menu_label;   // 22 characters, as shown in the main menu
  PaddedHeading dialog_heading;  // 80 characters, as shown in the update dialog
  int record;                    // the record of Randplan.fil that holds its count
};

inline constexpr std::size_t kFolderCount = 25;

// The folders in menu order (A to Y), which is not the order of records.
const std::array<FolderEntry, kFolderCount>& folder_table();

// The two positions the update dialog writes a folder's new count to: the
// count itself (record offset 2) and, overlapping, the byte after it.
constexpr std::int32_t first_write_position(const FolderEntry& entry) {
  return kRecordSize * (entry.record - 1) + 3;
}
constexpr std::int32_t second_write_position(const FolderEntry& entry) {
  return first_write_position(entry) + 1;
}

// The folder a typed line selects: the line must be exactly one folder
// letter, in upper or lower case. Anything else selects none (nullptr).
const FolderEntry* folder_for_line(std::string_view line);

}  // namespace subedit
