// The POSIX folder listing and folder stamp under the file layer: readdir
// failing part-way (told from the end only by errno), and a folder whose
// modification time is put back after a change, as unpacking or copying
// with times kept does, so that only its change time is young.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "counting_file_calls.h"
#include "errors/message_table.h"
#include "failure_capture.h"
#include "file_table_peer.h"
#include "file_table_scope.h"
#include "files/file_operations.h"
#include "platform/posix/posix_file_calls.h"
#include "temp_dir.h"

namespace addon {
namespace {

using testing::is_open;

namespace fs = std::filesystem;
using testing::raised_error;
using testing::TempDir;

std::set<std::string> names_in(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

bool is_randplan(const char* name) { return ::strcasecmp(name, "randplan.fil") == 0; }

struct ReaddirFailure {
  const char* what;
  int errno_value;
  int times;  // how many listings fail so; the ones after go through
  int error;  // 0: the open reaches RANDPLAN.FIL
};

void PrintTo(const ReaddirFailure& f, std::ostream* out) { *out << f.what; }

class ReaddirFailureTest : public ::testing::TestWithParam<ReaddirFailure> {
 protected:
  void SetUp() override { close_all(); }
  void TearDown() override {
    raised_error([] { close_all(); });
  }
  TempDir dir_;
  // The table the test's file operations act on, as a program run's.
  testing::FileTableScope files_;
};

// readdir gives nullptr with errno set just before the entry that matches:
// the listing has failed, it has not ended, and no Randplan.fil is made
// beside RANDPLAN.FIL. An interrupted listing is made again.
TEST_P(ReaddirFailureTest, IsAFailureOfTheListingAndNotItsEnd) {
  const ReaddirFailure& f = GetParam();
  dir_.write_file("TPN.FIL", {9});
  dir_.write_file("RANDPLAN.FIL", {1, 2, 3, 4});
  PosixCalls calls = posix_system_calls();
  int failures_left = f.times;
  calls.readdir = [&](DIR* stream) -> dirent* {
    dirent* entry = ::readdir(stream);
    if (entry != nullptr && is_randplan(entry->d_name) && failures_left > 0) {
      --failures_left;
      errno = f.errno_value;
      return nullptr;
    }
    return entry;
  };
  testing::FileTableScope seam(file_calls_over(calls));
  EXPECT_EQ(raised_error([] { open_binary("Randplan.fil", 1); }), f.error);
  if (f.error == 0) {
    EXPECT_EQ(read_at(1, 1, 4), (Bytes{1, 2, 3, 4}));
  } else {
    EXPECT_FALSE(is_open(1));
  }
  EXPECT_EQ(names_in(dir_), (std::set<std::string>{"RANDPLAN.FIL", "TPN.FIL"}));
}

INSTANTIATE_TEST_SUITE_P(
    Errno, ReaddirFailureTest,
    ::testing::Values(ReaddirFailure{"EIO", EIO, 1, error::kDeviceIoError},
                      ReaddirFailure{"ENOENT", ENOENT, 1, error::kPathNotFound},
                      ReaddirFailure{"EOVERFLOW", EOVERFLOW, 1, error::kPathFileAccessError},
                      ReaddirFailure{"EINTRTwice", EINTR, 2, 0}),
    [](const ::testing::TestParamInfo<ReaddirFailure>& case_info) {
      return std::string(case_info.param.what);
    });

class FolderTimesTest : public ::testing::Test {
 protected:
  void SetUp() override { close_all(); }
  void TearDown() override {
    raised_error([] { close_all(); });
  }

  // Sets the folder's modification time to `seconds` since the epoch; its
  // change time becomes the present.
  void set_modification_time(std::time_t seconds) const {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir_.path().c_str(), times, 0), 0);
  }

  // Waits, for at most 5 s, until the folder's stamp says it is settled.
  bool settles() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      DirectoryStamp stamp;
      if (system_file_calls().directory_stamp(dir_.path().string(), stamp) == 0 && stamp.settled)
        return true;
    }
    return false;
  }

  // Whether the folder's change time lies less than 20 ms back: well within
  // a tick of any clock that file times come from.
  bool change_time_is_young() const {
    struct stat status {};
    timespec now{};
    if (::stat(dir_.path().c_str(), &status) != 0) return false;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const double age = static_cast<double>(now.tv_sec - status.st_ctim.tv_sec) +
                       static_cast<double>(now.tv_nsec - status.st_ctim.tv_nsec) * 1e-9;
    return age < 0.020;
  }

  TempDir dir_;
  // The table the test's file operations act on, as a program run's.
  testing::FileTableScope files_;
};

// The modification time an hour back, put back so after every change: the
// young change time alone keeps the listing from being kept until the
// change has settled.
TEST_F(FolderTimesTest, AModificationTimePutBackAfterAChangeKeepsNothingUntilTheChangeSettles) {
  const std::time_t an_hour_ago = ::time(nullptr) - 3600;
  dir_.write_file("randplan.fil", {1});
  set_modification_time(an_hour_ago);
  ASSERT_TRUE(settles());
  testing::FileCallCounts counts;
  testing::FileTableScope seam(testing::counting_file_calls(counts));
  open_binary("Randplan.fil", 1);
  close_all();
  open_binary("Randplan.fil", 1);
  close_all();
  EXPECT_EQ(counts.scans, 1) << "a settled folder is listed once";

  dir_.write_file("RANDPLAN.FIL", {2});
  set_modification_time(an_hour_ago);
  int young_opens = 0;
  for (int i = 0; i < 3; ++i) {
    const int scans = counts.scans;
    open_binary("Randplan.fil", 1);
    EXPECT_EQ(read_at(1, 1, 1), Bytes{2});
    close_all();
    // Still young after the open, so young at it: it must have listed.
    if (!change_time_is_young()) continue;
    ++young_opens;
    EXPECT_EQ(counts.scans, scans + 1) << "open " << i << " used a listing kept while young";
  }
  if (young_opens < 2) GTEST_SKIP() << "the change settled before two opens could be made";
  ASSERT_TRUE(settles());
  const int scans = counts.scans;
  for (int i = 0; i < 3; ++i) {
    open_binary("Randplan.fil", 1);
    EXPECT_EQ(read_at(1, 1, 1), Bytes{2});
    close_all();
  }
  EXPECT_EQ(counts.scans, scans + 1) << "kept again once settled";
}

// A clock that leaves the change time where it was (a coarse tick, or a
// file server whose clock runs ahead): the stamp stays the same across a
// change whose modification time is put back. With the change time not
// yet a tick back, no listing is kept, and the change is seen.
TEST_F(FolderTimesTest, AChangeTimeNotATickBackKeepsNoListing) {
  const std::time_t an_hour_ago = ::time(nullptr) - 3600;
  const std::time_t ahead = ::time(nullptr) + 3600;
  dir_.write_file("randplan.fil", {1});
  set_modification_time(an_hour_ago);
  PosixCalls calls = posix_system_calls();
  calls.stat = [ahead](const char* path, struct stat* status) {
    const int result = ::stat(path, status);
    if (result == 0 && S_ISDIR(status->st_mode)) status->st_ctim = timespec{ahead, 0};
    return result;
  };
  testing::FileTableScope seam(file_calls_over(calls));
  open_binary("Randplan.fil", 1);
  EXPECT_EQ(read_at(1, 1, 1), Bytes{1});
  close_all();

  dir_.write_file("RANDPLAN.FIL", {2});
  set_modification_time(an_hour_ago);
  open_binary("Randplan.fil", 1);
  EXPECT_EQ(read_at(1, 1, 1), Bytes{2}) << "the kept listing outlived the change";
  close_all();
}

}  // namespace
}  // namespace addon
