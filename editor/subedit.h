// The program body of SUBEDIT, run by main() on the process's terminal and by
// the tests on an in-memory one: passes of menu, typed line and update
// dialog until a line that is not a folder letter ends it.
#pragma once

namespace subedit {

[[noreturn]] void run_subedit();

}  // namespace subedit
