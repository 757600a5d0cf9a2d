// SUBEDIT's scripting form, for installers and scripts: --list prints the
// menu's folders with their counts, --set LETTER=COUNT stores a count as
// the update dialog does. No screen, no key, no terminal.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "folder_table.h"
#include "main_menu.h"
#include "platform/file_calls.h"
#include "run/command_line.h"

namespace subedit {

inline constexpr std::array<addon::ScriptOption, 2> kScriptOptions{{
    {"--list", false},
    {"--set", true},
}};

// What a --set value asks for: the folder (by its letter, either case, or
// its folder code without regard to case) and a count 1 to 255 in decimal
// digits. folder is nullptr when the value is wrong; problem says why.
struct CountChange {
  const FolderEntry* folder = nullptr;
  int count = 0;
  std::string problem;
};
CountChange read_count_change(std::string_view value);

// Checks the options before anything is touched: the problem, or empty.
std::string check_script(std::span<const addon::GivenOption> options);

// Runs the form in the current folder; `folder` as given, for messages.
int run_script(std::span<const addon::GivenOption> options, std::string_view folder);
// The same on the given file calls (for tests: a set that makes a call fail).
int run_script(std::span<const addon::GivenOption> options, std::string_view folder,
               const addon::FileSystemCalls& calls);

// The --list output: one line per folder in menu order, letter, folder
// code and count separated by a tab.
std::string folder_list(const SubfolderCounts& counts);

}  // namespace subedit
