// The run of a program's scripting form (list, show, set): no screen, no
// key, no terminal. The program's own file operations act on a table of
// the run's own, in which a missing data file is an error instead of being
// created empty. A failure ends the run with one line on standard error,
// the file's name and the failure report's message, and status 1.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_calls.h"

namespace addon {

// A failure of the scripting form's own, on one of its files: a byte table
// that does not hold the value asked for.
struct ScriptFailure {
  std::string file;  // as the program names it, in the current folder
  std::string message;
};

// Runs body(output) on a table of its own, installed for the run, with the
// given calls (the system's, or a test's) less their creation of files; on
// success writes output to standard output (status 0, or 1 when it could
// not be written). `folder` is the folder the
// run works in, as given ("" for the current one), and goes before the
// name of a file in a failure's line: "SUBEDIT: games/Randplan.fil: Disk
// full".
int run_script_form(std::string_view program_name, std::string_view folder,
                    const std::function<void(std::string& output)>& body,
                    const FileSystemCalls& calls);

// The line of a failure on a file: "SUBEDIT: TPN.fil: File not found".
std::string script_failure_line(std::string_view program_name, std::string_view folder,
                                std::string_view file, std::string_view message);

}  // namespace addon
