// The program body of SUBEDIT, run by main() on the process's terminal and by
// the tests on an in-memory one.
#pragma once

namespace subedit {

void run_subedit();

}  // namespace subedit
