// The three ways a program ends, thrown where they happen: a failure (its
// error number and the call site that failed) by the step that failed, the
// break end by the line input that saw Ctrl+C or Ctrl+Break, the normal end
// by the program or by key polling whose input ran out. None of them
// returns. The program run catches the end and finishes it in one place:
// the report or "*Break*", all files closed, the key prompt, the console
// given back. Thrown outside a program run, an end only unwinds.
#pragma once

#include <string_view>

#include "errors/call_site.h"

namespace addon {

struct ProgramEnd {
  enum class Kind { kNormal, kFailure, kBreak };
  Kind kind = Kind::kNormal;
  int error = 0;     // the error number of a failure end
  CallSite where{};  // the failing call site of a failure end
};

// The failure end with its error number, named at the failing call site.
[[noreturn]] void raise_error(int error, CallSite where = CallSite::current());
// The break end.
[[noreturn]] void break_end();
// The normal end.
[[noreturn]] void end_program();

// The report's location of a call site: four upper-case hexadecimal
// digits, a colon and four more; stable for a given source line.
std::string_view format_location(CallSite where, char (&buffer)[10]);

}  // namespace addon
