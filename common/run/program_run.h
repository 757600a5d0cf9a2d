// The run of a program body on a console: raw keyboard, the console
// installed for the body, and the end the body comes to finished in one
// place (run/program_end_finish.h), the console given back however the
// body ends.
#pragma once

#include <functional>
#include <string_view>

#include "errors/program_end.h"
#include "platform/file_calls.h"
#include "screen/screen_model.h"

namespace addon {

class TerminalPort;

using ProgramBody = std::function<void()>;

// Runs a program on the process's own terminal (standard input and
// output). Returns the exit status, which is 0 for every end.
int run_program(std::string_view module_name, const ProgramBody& body);

// A whole run on a given port (for tests), with how it ended and the
// screen it left.
struct ProgramOutcome {
  int exit_status = 0;
  ProgramEnd end{};
  ScreenModel screen{};
  // How many of the run's files were still open once the end was finished.
  int files_open_after_end = 0;
};
// The run's files use the given calls (the system's, or a test's that
// makes some call fail).
ProgramOutcome run_program_captured(TerminalPort& port, std::string_view module_name,
                                    const ProgramBody& body, FileSystemCalls calls);

}  // namespace addon
