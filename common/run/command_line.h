// The command line of a program. The programs take no arguments; only the
// requests for the usage and for the version are answered, before anything
// else happens, and every other argument is ignored.
#pragma once

#include <span>
#include <string_view>

#include "run/program_run.h"

namespace addon {

enum class CommandLineRequest { kRun, kUsage, kVersion };

// The first of -h, --help and --version among the arguments (program name
// excluded) decides; without one the program runs.
CommandLineRequest command_line_request(std::span<const char* const> arguments);

// The program's name and the project's version, as --version prints them:
// "SUBEDIT 1.0".
std::string version_line(std::string_view program_name);

// The whole of a program's main(): answers the command line on standard
// output (no file is touched), or runs the program body on the process's
// terminal. The result is the exit status, always 0.
int program_main(int argc, const char* const* argv, std::string_view module_name,
                 std::string_view usage, ProgramBody body);

}  // namespace addon
