// The program body of FREQGEN, run by main() on the process's terminal and by
// the tests on an in-memory one.
#pragma once

namespace freqgen {

void run_freqgen();

}  // namespace freqgen
