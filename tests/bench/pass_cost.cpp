// The cost of the editor's loading step, 30 times close, open and a 4-byte
// read, in folders of 10 to 100,000 files, with the data file named in
// exact case and in other case: passes in a folder whose last change lies
// well back (its listing is kept), and the first pass right after the
// folder changed (listed until the change has settled), with the number
// of folder listings each makes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "bench_figures.h"
#include "files/byte_group.h"
#include "files/file_operations.h"
#include "files/file_table.h"

namespace bench {
namespace {

// Folder listings made since the bench began.
int listings = 0;

// The system's calls with every folder listing counted.
addon::FileSystemCalls counting_listings() {
  addon::FileSystemCalls calls = addon::system_file_calls();
  calls.scan_directory = [](const std::string& directory,
                            const std::function<void(std::string_view)>& visit) {
    ++listings;
    return addon::system_file_calls().scan_directory(directory, visit);
  };
  return calls;
}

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

// Sets the folder's modification time an hour back (a folder nobody has
// changed for a while) and waits until its change time, which this sets,
// lies a tick back as well (at most 5 s); or to now (a folder changed a
// moment ago).
void set_folder_time(const std::filesystem::path& dir, bool settled) {
  const timespec times[2] = {
      {0, UTIME_OMIT}, settled ? timespec{::time(nullptr) - 3600, 0} : timespec{0, UTIME_NOW}};
  ::utimensat(AT_FDCWD, dir.c_str(), times, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  addon::DirectoryStamp stamp;
  while (settled && std::chrono::steady_clock::now() < until &&
         addon::system_file_calls().directory_stamp(dir.string(), stamp) == 0 && !stamp.settled) {
  }
}

// Passes: as many as fit in about a second, at least 3 and at most `most`,
// judged by a first pass (which is not counted).
int passes_for(const char* name, int most) {
  const double first = microseconds_per_pass(name, 1);
  const int fit = static_cast<int>(1e6 / (first + 1.0));
  return fit < 3 ? 3 : fit > most ? most : fit;
}

}  // namespace

void print_pass_cost() {
  std::printf("One editor pass: 30 opens and reads of Randplan.fil\n");
  std::printf("  %-8s %-28s %12s %14s %14s %16s\n", "files", "name on disk", "us per pass",
              "listings", "us, first pass", "listings, first");
  std::printf("  %-8s %-28s %12s %14s %14s %16s\n", "", "", "(settled)", "in passes",
              "after a change", "after a change");
  addon::FileTable table(counting_listings());
  const addon::FileTableInstallation installed(table);
  const auto previous = std::filesystem::current_path();
  for (int files : {10, 1000, 10000, 20000, 100000}) {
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
    for (const char* on_disk : {"RANDPLAN.FIL", "Randplan.fil"}) {
      if (std::string(on_disk) == "Randplan.fil")
        std::filesystem::rename(dir / "RANDPLAN.FIL", dir / "Randplan.fil");
      const std::string label =
          std::string(on_disk) + (on_disk[1] == 'A' ? " (other case)" : " (exact case)");
      // Settled: the listings of the trial pass and of all timed passes.
      set_folder_time(dir, true);
      const int listings_before = listings;
      const int passes = passes_for("Randplan.fil", 2000);
      const double settled = microseconds_per_pass("Randplan.fil", passes);
      const std::string settled_listings =
          std::to_string(listings - listings_before) + " in " + std::to_string(passes + 1);
      set_folder_time(dir, false);
      const int first_before = listings;
      const double first = microseconds_per_pass("Randplan.fil", 1);
      std::printf("  %-8d %-28s %12.1f %14s %14.1f %16d\n", files, label.c_str(), settled,
                  settled_listings.c_str(), first, listings - first_before);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  std::printf("\n");
}

namespace {

// One change of the editor as it stores a count: the open, the two
// overlapping writes, with or without the flush, and the close.
double microseconds_per_change(int changes, bool flush) {
  const addon::Bytes group = {7, 8, 9, 10};
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < changes; ++n) {
    addon::open_binary("Randplan.fil", 1);
    addon::write_at(1, 259, group);
    addon::write_at(1, 260, group);
    if (flush) addon::flush_file(1);
    addon::close_all();
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::micro>(elapsed).count() / changes;
}

bool on_tmpfs(const std::filesystem::path& dir) {
  struct statfs info {};
  return ::statfs(dir.c_str(), &info) == 0 && info.f_type == 0x01021994;  // TMPFS_MAGIC
}

// The folder the benchmark itself was built in.
std::filesystem::path build_folder() {
  std::error_code failed;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace

void print_change_cost() {
  std::printf("One change, write + flush + close (the editor storing a count)\n");
  std::printf("  %-34s %14s %16s\n", "where", "us, no flush", "us, with flush");
  addon::FileTable table(addon::system_file_calls());
  const addon::FileTableInstallation installed(table);
  const auto previous = std::filesystem::current_path();
  struct Place {
    const char* label;
    std::filesystem::path dir;
  };
  const Place places[] = {{"tmpfs (/dev/shm)", "/dev/shm"},
                          {"disk of the build folder", build_folder()}};
  for (const Place& place : places) {
    if (std::string(place.label).rfind("tmpfs", 0) == 0 && !on_tmpfs(place.dir)) {
      std::printf("  %-34s %14s %16s\n", place.label, "no tmpfs", "");
      continue;
    }
    const auto dir = place.dir / ("addon-bench-change-" + std::to_string(::getpid()));
    std::error_code failed;
    std::filesystem::create_directories(dir, failed);
    if (failed) {
      std::printf("  %-34s %14s %16s\n", place.label, "not writable", "");
      continue;
    }
    {
      std::ofstream plan(dir / "Randplan.fil", std::ios::binary);
      plan << std::string(480, '\x07');
    }
    std::filesystem::current_path(dir);
    microseconds_per_change(3, true);  // the first opens list the folder
    const double plain = microseconds_per_change(200, false);
    const double flushed = microseconds_per_change(50, true);
    std::printf("  %-34s %14.1f %16.1f\n", place.label, plain, flushed);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir, failed);
  }
  std::printf("\n");
}

}  // namespace bench
