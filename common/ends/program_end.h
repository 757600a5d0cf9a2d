// The three ways a program ends, and the start-up that runs a program body
// on a console. None of the ends returns: each closes all files, gives the
// console back and leaves the program body (by throwing ProgramEnd, which
// run_program catches) so that nothing of the program runs after it.
#pragma once

#include <string_view>

#include "ends/call_site.h"
#include "screen/screen_model.h"

namespace addon {

class TerminalPort;

struct ProgramEnd {
  enum class Kind { kNormal, kFailure, kBreak };
  Kind kind = Kind::kNormal;
  int error = 0;  // the error number of a failure end
};

// The failure end: the one-line report (message, module name, location of
// the failing call site), all files closed, the key prompt when both
// standard input and output are the console.
[[noreturn]] void raise_error(int error, CallSite where = CallSite::current());
// The break end: "*Break*" at the cursor, files closed, the key prompt.
[[noreturn]] void break_end();
// The normal end: files closed, nothing written, no prompt.
[[noreturn]] void end_program();

// The report's location of a call site: four upper-case hexadecimal
// digits, a colon and four more; stable for a given source line.
std::string_view format_location(CallSite where, char (&buffer)[10]);

using ProgramBody = void (*)();

// Runs a program on the process's own terminal (standard input and
// output). Returns the exit status, which is 0 for every end.
int run_program(std::string_view module_name, ProgramBody body);
// The same on a given terminal port, for tests.
int run_program_on(TerminalPort& port, std::string_view module_name, ProgramBody body);

// A whole run on a given port, with how it ended and the screen it left.
struct ProgramOutcome {
  int exit_status = 0;
  ProgramEnd end{};
  ScreenModel screen{};
};
ProgramOutcome run_program_captured(TerminalPort& port, std::string_view module_name,
                                    ProgramBody body);

}  // namespace addon
