// Helpers for running a whole program in-process on an in-memory terminal
// and reading back the screen it left and the files it touched.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screen.h"
#include "memory_terminal.h"
#include "platform/file_calls.h"
#include "run/program_run.h"
#include "screen/screen_model.h"
#include "screen_rows.h"

namespace flows {

using Bytes = std::vector<std::uint8_t>;

// The text of rows 1 to `rows` of an expected screen, one code-page-437
// byte a cell as row_text() gives them; a row it does not list is empty.
std::vector<std::string> cp437_rows(const addon::testing::ExpectedScreen& screen, int rows);

// The banner's rows, as both programs draw them.
inline const std::string kStarRow = addon::testing::star_row();
inline const std::string kTitleRow = [] {
  addon::testing::ExpectedScreen banner;
  addon::testing::add_banner(banner, 1);
  return cp437_rows(banner, 2)[1];
}();

// Runs a program body with the given keys typed, as one chunk, on a
// terminal (or on redirected input when is_terminal is false). When the
// keys are used up, input ends, which ends a program that polls for a key.
// The run's files use the given calls.
addon::ProgramOutcome run_with_keys(const addon::ProgramBody& body, std::string_view module_name,
                                    std::string_view keys, bool is_terminal = true,
                                    addon::FileSystemCalls calls = addon::system_file_calls());
addon::ProgramOutcome run_subedit_with(std::string_view keys,
                                       addon::FileSystemCalls calls = addon::system_file_calls());
addon::ProgramOutcome run_freqgen_with(std::string_view keys,
                                       addon::FileSystemCalls calls = addon::system_file_calls());

using addon::testing::full_row;
using addon::testing::row_text;
using addon::testing::trimmed_row;

// Every cell of columns first..last of the row has this foreground (0-15),
// background 0 and the given blink flag.
::testing::AssertionResult colored(const addon::ScreenModel& screen, int row, int first, int last,
                                   int fg, bool blink = false);
// Every cell of the screen is a blank.
::testing::AssertionResult blank_screen(const addon::ScreenModel& screen);

// A byte of a file image at a 1-based position, 0 past its end.
std::uint8_t byte_at(const Bytes& file, std::size_t position);

// Positions (1-based) at which two file images differ, over the longer one.
std::vector<std::size_t> differing_positions(const Bytes& before, const Bytes& after);

}  // namespace flows
