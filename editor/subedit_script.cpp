/*
 * Turns the parsed options into either a listing of the folders with their counts or a series of
 * stored counts. check_script and run_script read the --set values through the same count_changes,
 * so both understand a value alike. run_script doesn't look at the problem texts again and
 * dereferences each folder, so its options must have passed check_script first. When there are
 * changes, the groups for all of them are checked in the byte table before the first count is
 * written.
 */
#include "subedit_script.h"

#include <vector>

#include "editor_files.h"
#include "files/byte_group.h"
#include "files/file_operations.h"
#include "run/script_run.h"
#include "subedit.h"
#include "text/ascii_case.h"
#include "update_dialog.h"

namespace subedit {
namespace {

constexpr std::string_view kProgramName = "SUBEDIT";
constexpr int kHighestCount = 255;

const FolderEntry* folder_named(std::string_view name) {
  // The letter is tried before the folder codes, so a name that fitted both would mean the
  // letter's folder.
  if (const FolderEntry* by_letter = folder_for_line(name)) return by_letter;
  for (const FolderEntry& entry : folder_table()) {
    if (addon::equal_ignoring_ascii_case(name, entry.folder_code)) return &entry;
  }
  return nullptr;
}

// A whole number from decimal digits only; -1 for anything else or for a
// number above the highest count.
int count_from_digits(std::string_view text) {
  // The loop would not run for an empty text and would give 0, a number, instead of -1.
  if (text.empty()) return -1;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value is at most 255 before it is multiplied and cannot overflow
    // however long the text is: "256" goes 2, 25, 256 and stops. Leading zeros are accepted, so
    // "007" is 7.
    if (value > kHighestCount) return -1;
  }
  return value;
}

// Keeps the order given, and keeps wrong values too, as elements with a null folder. A folder
// named twice appears twice, so its later count is the one that stays on disk.
std::vector<CountChange> count_changes(std::span<const addon::GivenOption> options) {
  std::vector<CountChange> changes;
  for (const addon::GivenOption& option : options) {
    if (option.name == "--set") changes.push_back(read_count_change(option.value));
  }
  return changes;
}

// Every count's group must hold that count in the byte table: a table
// that is short or damaged would store another value than the one asked
// for. All are looked at before the first write, with Randplan.fil, so
// that a missing file writes nothing.
void check_files_for(const std::vector<CountChange>& changes) {
  addon::close_all();
  addon::open_binary(kByteTableFile, kByteTableFileNumber);
  for (const CountChange& change : changes) {
    // A count of 7 gives position 8. write_new_count uses the same function, so the group checked
    // here is the one it will copy.
    const std::int32_t position = table_position_for(static_cast<float>(change.count));
    const addon::ByteGroup group = addon::read_byte_group(kByteTableFileNumber, position);
    if (addon::group_value(group) != change.count) {
      throw addon::ScriptFailure{std::string(kByteTableFile),
                                 "the byte table does not hold " + std::to_string(change.count) +
                                     " at position " + std::to_string(position)};
    }
  }
  addon::close_all();
  addon::open_binary(kRandomPlanFile, kRandomPlanFileNumber);
  addon::close_all();
}

}  // namespace

CountChange read_count_change(std::string_view value) {
  CountChange change;
  const std::size_t equals = value.find('=');
  const std::string quoted = addon::quoted_argument(value);
  if (equals == std::string_view::npos) {
    change.problem = "'--set' takes LETTER=COUNT, not " + quoted;
    return change;
  }
  // The split is at the first '=', so "C=1=2" leaves "1=2" as the count, which fails at its second
  // character.
  const FolderEntry* folder = folder_named(value.substr(0, equals));
  if (folder == nullptr) {
    change.problem = "no folder " + addon::quoted_argument(value.substr(0, equals)) +
                     ": give a letter A to Y or a folder code";
    return change;
  }
  const int count = count_from_digits(value.substr(equals + 1));
  // Refuses both a typed 0 and the -1 that stands for no usable number.
  if (count < 1) {
    change.problem = "the count in " + quoted + " is not a number from 1 to 255";
    return change;
  }
  // Set only once both halves are good, so a null folder alone marks a wrong value.
  change.folder = folder;
  change.count = count;
  return change;
}

std::string check_script(std::span<const addon::GivenOption> options) {
  int lists = 0;
  int sets = 0;
  for (const addon::GivenOption& option : options) {
    if (option.name == "--list") ++lists;
    if (option.name == "--set") ++sets;
  }
  if (lists > 0 && sets > 0) return "'--list' and '--set' go separately";
  if (lists > 1) return "'--list' is given twice";
  for (const CountChange& change : count_changes(options)) {
    if (change.folder == nullptr) return change.problem;
  }
  return {};
}

std::string folder_list(const SubfolderCounts& counts) {
  std::string text;
  for (const FolderEntry& entry : folder_table()) {
    text += entry.letter;
    text += '\t';
    text += entry.folder_code;
    text += '\t';
    // Counts are indexed by the folder's record, not by its place in the menu order that the loop
    // follows.
    text += std::to_string(counts[static_cast<std::size_t>(entry.record)]);
    text += '\n';
  }
  return text;
}

int run_script(std::span<const addon::GivenOption> options, std::string_view folder) {
  return run_script(options, folder, addon::system_file_calls());
}

int run_script(std::span<const addon::GivenOption> options, std::string_view folder,
               const addon::FileSystemCalls& calls) {
  const std::vector<CountChange> changes = count_changes(options);
  return addon::run_script_form(
      kProgramName, folder,
      [&](std::string& output) {
        // No changes means the listing, whether --list was given or no option at all.
        if (changes.empty()) {
          output = folder_list(load_counts());
          return;
        }
        check_files_for(changes);
        for (const CountChange& change : changes)
          write_new_count(*change.folder, static_cast<float>(change.count));
      },
      calls);
}

}  // namespace subedit
