// FREQGEN's scripting form, for installers and scripts: --show prints the
// level found in TPN.fil, --set DIGIT stores a level as the menu does. No
// screen, no key, no terminal.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_calls.h"
#include "run/command_line.h"

namespace freqgen {

inline constexpr std::array<addon::ScriptOption, 2> kScriptOptions{{
    {"--show", false},
    {"--set", true},
}};

// Checks the options before anything is touched: the problem, or empty.
std::string check_script(std::span<const addon::GivenOption> options);

// Runs the form in the current folder; `folder` as given, for messages.
int run_script(std::span<const addon::GivenOption> options, std::string_view folder);
// The same on the given file calls (for tests: a set that makes a call fail).
int run_script(std::span<const addon::GivenOption> options, std::string_view folder,
               const addon::FileSystemCalls& calls);

// The --show output for a frequency code: the level's key and its status
// text without the screen's padding, separated by a tab; "-" and "none of
// the ten" for a code of no level.
std::string level_line(int code);

}  // namespace freqgen
