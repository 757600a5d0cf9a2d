// The three ways a program ends. None of them returns: each closes all
// files, gives the console back and leaves the program body (by throwing
// ProgramEnd, which the program run catches) so that nothing of the
// program runs after it.
#pragma once

#include <string_view>

#include "errors/call_site.h"

namespace addon {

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

// The ends close the open files through a step that the file layer
// registers when it opens its first file, so that the ends, which the file
// layer calls on every failure, need not know the file layer. A failing
// close ends the program through raise_error itself.
using CloseFilesStep = void (*)(CallSite where);
void set_close_files_step(CloseFilesStep step);

// The report's location of a call site: four upper-case hexadecimal
// digits, a colon and four more; stable for a given source line.
std::string_view format_location(CallSite where, char (&buffer)[10]);

}  // namespace addon
