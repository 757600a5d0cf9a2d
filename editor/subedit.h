// The program body of SUBEDIT, run by main() on the process's terminal and by
// the tests on an in-memory one: passes of menu, typed line and update
// dialog until a line that is not a folder letter ends it.
#pragma once

#include "main_menu.h"

namespace subedit {

[[noreturn]] void run_subedit();

// The subfolder counts of records 1 to 30 as the menu shows them, read
// from Randplan.fil.
SubfolderCounts load_counts();

}  // namespace subedit
