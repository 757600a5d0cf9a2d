#include "ends/program_end.h"
#include "subedit.h"

int main() { return addon::run_program("SUBEDIT ", subedit::run_subedit); }
