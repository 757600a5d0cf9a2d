// The one place where a program's end is finished. The body throws its
// end (errors/program_end.h) from where it happens; the program run
// catches it and hands it here, with the console and the files it owns.
#pragma once

#include <string>
#include <string_view>

#include "errors/program_end.h"

namespace addon {

class RunContext;

// Finishes an end, in this order: for a failure a line break, the
// one-line report (message, module name, location of the failing call
// site) and a line break; for a break "*Break*" at the cursor after the
// keys typed ahead are discarded; then all files are closed; then, after
// a failure or a break, the key prompt when both standard input and
// output are the console; last the console is given back. A close that
// fails is reported the same way, and the end completes with that
// failure. Returns the end the program came to.
ProgramEnd finish_program_end(RunContext& run, ProgramEnd end);

// The failure report line: "Disk full in module SUBEDIT  at address ...".
std::string failure_report(const ProgramEnd& failure, std::string_view module_field);

}  // namespace addon
