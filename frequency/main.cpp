#include "ends/program_end.h"
#include "freqgen.h"

int main() { return addon::run_program("FREQGEN ", freqgen::run_freqgen); }
