// Both programs in a folder on a device whose listing fails part-way (a
// FUSE file system that fails it with EIO): the program ends with the
// failure report for "Device I/O error", and no data file is made beside
// the ones stored in capital letters. Skipped where FUSE cannot be used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "captured_run.h"
#include "data_files.h"
#include "program_runs.h"
#include "temp_dir.h"

namespace addon::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// The failing file system mounted over a folder of its own, for as long as
// the object lives; it is sent SIGTERM at the end, which unmounts it.
class FailingListingMount {
 public:
  FailingListingMount(const fs::path& backing, const fs::path& mount_point, int names_before) {
#ifdef FAILING_LISTING_FS
    const struct stat outside = status_of(mount_point.parent_path());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null_fd = ::open("/dev/null", O_RDWR);
      ::dup2(null_fd, STDIN_FILENO);
      ::execl(FAILING_LISTING_FS, FAILING_LISTING_FS, backing.c_str(), mount_point.c_str(),
              std::to_string(names_before).c_str(), nullptr);
      ::_exit(127);
    }
    // Mounted once the folder lies on another device; given up when the
    // file system ends first or does not come within the time limit.
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < until) {
      if (status_of(mount_point).st_dev != outside.st_dev) {
        mounted_ = true;
        return;
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
    }
#else
    (void)backing;
    (void)mount_point;
    (void)names_before;
#endif
  }
  ~FailingListingMount() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  FailingListingMount(const FailingListingMount&) = delete;
  FailingListingMount& operator=(const FailingListingMount&) = delete;

  bool mounted() const { return mounted_; }

 private:
  static struct stat status_of(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status;
  }

  pid_t pid_ = -1;
  bool mounted_ = false;
};

// Why FUSE cannot be used here, or nothing when it can.
std::optional<std::string> fuse_unusable() {
#ifndef FAILING_LISTING_FS
  return "built without libfuse3";
#else
  const int fd = ::open("/dev/fuse", O_RDWR);
  if (fd < 0) return std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
  ::close(fd);
  return std::nullopt;
#endif
}

struct FailingFolder {
  const char* what;
  Program program;
  const char* module;
  int names_before;  // names the listing shows before it fails
};

void PrintTo(const FailingFolder& f, std::ostream* out) { *out << f.what; }

class FailingListing : public ::testing::TestWithParam<FailingFolder> {};

TEST_P(FailingListing, EndsWithTheDeviceErrorAndMakesNoFile) {
  const FailingFolder& f = GetParam();
  if (const auto why = fuse_unusable()) GTEST_SKIP() << "FUSE cannot be used: " << *why;
  TempDir dir;
  const fs::path backing = dir.path() / "backing";
  const fs::path mount_point = dir.path() / "mount";
  fs::create_directory(backing);
  fs::create_directory(mount_point);
  const std::vector<std::uint8_t> plan = make_randplan_image({{17, 9}});
  const std::vector<std::uint8_t> table = make_tpn_image(4096, 80);
  dir.write_file("backing/RANDPLAN.FIL", plan);
  dir.write_file("backing/TPN.FIL", table);
  std::string output;
  {
    FailingListingMount mount(backing, mount_point, f.names_before);
    if (!mount.mounted()) GTEST_SKIP() << "the FUSE file system could not be mounted";
    // The mount serves the files: the listing is what fails.
    ASSERT_EQ(fs::file_size(mount_point / "TPN.FIL"), table.size());
    const CapturedRun run = run_captured({program_path(f.program)}, mount_point);
    EXPECT_EQ(run.status, 0);
    output = run.output;
  }
  EXPECT_NE(output.find(std::string("Device I/O error in module ") + f.module + " at address "),
            std::string::npos)
      << output;
  EXPECT_EQ(names_in(backing), (std::set<std::string>{"RANDPLAN.FIL", "TPN.FIL"}));
  EXPECT_EQ(dir.read_file("backing/RANDPLAN.FIL"), plan);
  EXPECT_EQ(dir.read_file("backing/TPN.FIL"), table);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FailingListing,
    ::testing::Values(FailingFolder{"EditorNoNameShown", Program::kSubedit, "SUBEDIT ", 0},
                      FailingFolder{"EditorOneNameShown", Program::kSubedit, "SUBEDIT ", 1},
                      FailingFolder{"UtilityNoNameShown", Program::kFreqgen, "FREQGEN ", 0},
                      FailingFolder{"UtilityOneNameShown", Program::kFreqgen, "FREQGEN ", 1}),
    [](const ::testing::TestParamInfo<FailingFolder>& case_info) {
      return std::string(case_info.param.what);
    });

}  // namespace
}  // namespace addon::testing
