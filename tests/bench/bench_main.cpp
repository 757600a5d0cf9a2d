// Prints the performance figures of both programs. Run it with
//   cmake --preset bench && cmake --build --preset bench && build/bench/tests/bench/addon_bench
#include <cstdio>

#include "bench_figures.h"

int main() {
  bench::print_screen_bytes();
  bench::print_pass_cost();
  bench::print_process_figures();
  return 0;
}
