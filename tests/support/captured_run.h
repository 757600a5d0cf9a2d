// A program run to its end with empty standard input, its standard output
// and standard error each read through a pipe: for runs that draw no
// screen, such as the command line's answers.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace addon::testing {

struct CapturedRun {
  std::string output;
  std::string errors;  // standard error
  int status = -1;     // the exit status; -1 when the program did not exit
};

// Runs argv[0] with the arguments argv in `dir`, standard input /dev/null,
// with the variables of `environment` set on top of the test's own.
CapturedRun run_captured(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                         const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace addon::testing
