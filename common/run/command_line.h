// The command line of a program. The programs take no arguments; only the
// requests for the usage and for the version are answered, before anything
// else happens, and any other argument is refused before a file is touched.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/program_run.h"

namespace addon {

enum class CommandLineRequest { kRun, kUsage, kVersion, kUnknownArgument };

// The forms of the usage request that a platform takes: -h and --help
// everywhere, and /? where that is the platform's own form of help.
enum class HelpForms { kDashesOnly, kWithSlashQuestion };

// The forms of the platform this program is built for.
#ifdef _WIN32
inline constexpr HelpForms kPlatformHelpForms = HelpForms::kWithSlashQuestion;
#else
inline constexpr HelpForms kPlatformHelpForms = HelpForms::kDashesOnly;
#endif

struct CommandLineAnswer {
  CommandLineRequest request = CommandLineRequest::kRun;
  // The first argument that is none of the requests (kUnknownArgument).
  std::string_view unknown;
};

// Without arguments (program name excluded) the program runs. Any argument
// that is not one of the requests is refused, the first one named;
// otherwise the first request decides.
CommandLineAnswer read_command_line(std::span<const char* const> arguments,
                                    HelpForms forms = kPlatformHelpForms);

// The program's name and the project's version, as --version prints them:
// "SUBEDIT 1.0".
std::string version_line(std::string_view program_name);

// The one line that refuses an argument, on standard error:
// "SUBEDIT: unknown argument 'foo'; try 'SUBEDIT --help'". Control
// characters in the argument show as '?', so the line stays one line.
std::string unknown_argument_line(std::string_view program_name, std::string_view argument);

// The exit status of a refused command line.
inline constexpr int kUnknownArgumentStatus = 2;

// The whole of a program's main(): answers the command line (the usage
// and the version on standard output with status 0, a refused argument on
// standard error with status 2; no file is touched), or runs the program
// body on the process's terminal, whose exit status is always 0.
int program_main(int argc, const char* const* argv, std::string_view module_name,
                 std::string_view usage, ProgramBody body);

}  // namespace addon
