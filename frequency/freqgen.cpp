#include "freqgen.h"

namespace freqgen {

// Placeholder until the program's screens land.
void run_freqgen() {}

}  // namespace freqgen
