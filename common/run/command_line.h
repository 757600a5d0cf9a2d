// The command line of a program. Without arguments it runs on its screen
// in the current folder. One folder, or one of its data files, names the
// folder to run in instead. The requests for the usage and the version are
// answered, and a program's scripting form (list, show, set) runs without a
// screen. Every argument is checked before a file is touched: a wrong one
// is refused with one line on standard error.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/program_run.h"

namespace addon {

enum class CommandLineRequest { kRun, kUsage, kVersion, kScript, kWrongArgument };

// The forms of the usage request that a platform takes: -h and --help
// everywhere, and /? where that is the platform's own form of help.
enum class HelpForms { kDashesOnly, kWithSlashQuestion };

// The forms of the platform this program is built for, as it says.
HelpForms platform_help_forms();

// An option of a program's scripting form: "--list", or "--set" and the
// argument after it as its value.
struct ScriptOption {
  std::string_view name;
  bool takes_value = false;
};

// A scripting option as given, in the order given.
struct GivenOption {
  std::string_view name;
  std::string value;
};

struct CommandLineAnswer {
  CommandLineRequest request = CommandLineRequest::kRun;
  // The one argument that is no option: a folder or a data file (kRun,
  // kScript), when one is given.
  bool path_given = false;
  std::string path;
  // The scripting options (kScript).
  std::vector<GivenOption> options;
  // What is wrong (kWrongArgument), as the refusal line names it:
  // "unknown argument '-v'".
  std::string problem;
};

// Sorts the arguments (program name excluded) by form alone; what a path
// names is looked at later. An option that is neither a request nor one
// of the program's is refused, the first one named; so is an option
// without its value and a second path. The requests go only with each
// other, the first one deciding; the scripting options with at most one
// path.
CommandLineAnswer read_command_line(std::span<const std::string> arguments,
                                    std::span<const ScriptOption> script_options = {},
                                    HelpForms forms = platform_help_forms());

// The folder a path argument names, once it is known what is there: the
// folder itself, or the folder part of a data file whose name is one of
// `data_files` (without regard to ASCII letter case), "" for the current
// one. Otherwise the problem, for the refusal line.
struct FolderChoice {
  std::string folder;
  std::string problem;
};
FolderChoice folder_for_path(const std::string& path, std::span<const std::string_view> data_files);

// The program's name and the project's version, as --version prints them:
// "SUBEDIT 1.0".
std::string version_line(std::string_view program_name);

// An argument as the refusal line shows it, quoted: control characters
// (C0, DEL, C1 whether raw bytes or UTF-8) show as '?', so that the line
// stays one line and drives no terminal.
std::string quoted_argument(std::string_view argument);

// The one line that refuses the command line, on standard error:
// "SUBEDIT: unknown argument 'foo'; try 'SUBEDIT --help'".
std::string wrong_argument_line(std::string_view program_name, std::string_view problem);

// The exit statuses of the command line's own ends.
inline constexpr int kWrongArgumentStatus = 2;
inline constexpr int kNotWrittenStatus = 1;

// What a program brings to its command line.
struct ProgramCommandLine {
  std::string_view module_name;  // "SUBEDIT" (run/module_name.h makes the report's field)
  std::string_view usage;
  ProgramBody body;
  // The names of the data files that name their folder.
  std::span<const std::string_view> data_files;
  std::span<const ScriptOption> script_options;
  // Checks the scripting options' values before anything is touched: the
  // problem for the refusal line, empty when they are good.
  std::string (*check_script)(std::span<const GivenOption> options) = nullptr;
  // Runs the scripting form in the current folder, the named one already
  // entered; `folder` is that folder as given ("" for the current one), for
  // the names of files in its messages. Returns the exit status.
  int (*run_script)(std::span<const GivenOption> options, std::string_view folder) = nullptr;
};

// Writes the text to standard output, flushed; false when it could not be
// written whole. Then the one line that says so goes to standard error.
bool write_standard_output(std::string_view text);
void report_output_not_written(std::string_view program_name);

// The whole of a program's main(): answers the command line (the usage
// and the version on standard output with status 0, 1 when they could not
// be written; a refused argument on standard error with status 2, no file
// touched), or enters the named folder and runs the scripting form or the
// program body on the process's terminal, whose exit status is always 0.
int program_main(std::span<const std::string> arguments, const ProgramCommandLine& program);

// The arguments of a main() (program name excluded).
std::vector<std::string> main_arguments(int argc, const char* const* argv);

}  // namespace addon
