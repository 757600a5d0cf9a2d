// The run of a program body on a console: raw keyboard, the console
// installed for the body, and the end the body comes to finished in one
// place (run/program_end_finish.h), the console given back however the
// body ends.
#pragma once

#include <string_view>

#include "errors/program_end.h"
#include "screen/screen_model.h"

namespace addon {

class TerminalPort;

using ProgramBody = void (*)();

// Runs a program on the process's own terminal (standard input and
// output). Returns the exit status, which is 0 for every end.
int run_program(std::string_view module_name, ProgramBody body);

// A whole run on a given port (for tests), with how it ended and the
// screen it left.
struct ProgramOutcome {
  int exit_status = 0;
  ProgramEnd end{};
  ScreenModel screen{};
};
ProgramOutcome run_program_captured(TerminalPort& port, std::string_view module_name,
                                    ProgramBody body);

}  // namespace addon
