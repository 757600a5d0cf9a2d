// The cost of the editor's loading step, 30 times close, open and a 4-byte
// read, in folders of 10, 1,000 and 10,000 files, with the data file named
// in exact case (found at once) and in other case (found by a folder scan).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_figures.h"
#include "files/byte_group.h"
#include "files/file_table.h"

namespace bench {
namespace {

double microseconds_per_pass(const char* name, int passes) {
  const auto start = std::chrono::steady_clock::now();
  int sum = 0;
  for (int pass = 0; pass < passes; ++pass) {
    for (int r = 1; r <= 30; ++r) {
      addon::close_all();
      addon::open_binary(name, 1);
      sum += addon::read_byte_value(1, 16 * r - 13);
    }
    addon::close_all();
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (sum < 0) std::printf("impossible\n");
  return std::chrono::duration<double, std::micro>(elapsed).count() / passes;
}

}  // namespace

void print_pass_cost() {
  std::printf("One editor pass: 30 opens and reads of Randplan.fil\n");
  std::printf("  %-10s %-28s %12s\n", "files", "name on disk", "us per pass");
  const auto previous = std::filesystem::current_path();
  for (int files : {10, 1000, 10000}) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("addon-bench-pass-" + std::to_string(files));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int i = 0; i < files - 2; ++i) std::ofstream(dir / ("skin" + std::to_string(i) + ".dat"));
    std::ofstream(dir / "TPN.fil");
    {
      std::ofstream plan(dir / "RANDPLAN.FIL", std::ios::binary);
      plan << std::string(480, '\x07');
    }
    std::filesystem::current_path(dir);
    const int passes = files >= 10000 ? 20 : 200;
    std::printf("  %-10d %-28s %12.1f\n", files, "RANDPLAN.FIL (other case)",
                microseconds_per_pass("Randplan.fil", passes));
    std::filesystem::rename(dir / "RANDPLAN.FIL", dir / "Randplan.fil");
    std::printf("  %-10d %-28s %12.1f\n", files, "Randplan.fil (exact case)",
                microseconds_per_pass("Randplan.fil", 2000));
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  std::printf("\n");
}

}  // namespace bench
