// Prints the performance figures of both programs. Run it with
//   cmake --preset bench && cmake --build --preset bench && build/bench/tests/bench/addon_bench
// and, to measure an installed SUBEDIT as well, give its path:
//   build/bench/tests/bench/addon_bench /usr/local/bin/SUBEDIT
#include <cstdio>

#include "bench_figures.h"

int main(int argc, char** argv) {
  bench::print_screen_bytes();
  bench::print_pass_cost();
  bench::print_change_cost();
  bench::print_process_figures();
  bench::print_menu_memory(argc > 1 ? argv[1] : nullptr);
  return 0;
}
