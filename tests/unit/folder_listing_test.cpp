// The folder listing behind every open, through the swappable file calls:
// a listing that fails part-way ends the program and creates nothing, and
// a kept listing is only a hint, so that a stamp that does not follow the
// folder (as on some mounted file systems) can neither create a file nor
// report a missing file that exists.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "counting_file_calls.h"
#include "errors/message_table.h"
#include "failure_capture.h"
#include "file_table_peer.h"
#include "file_table_scope.h"
#include "files/file_operations.h"
#include "temp_dir.h"

namespace addon {
namespace {

using testing::is_open;

namespace fs = std::filesystem;
using testing::raised_error;
using testing::TempDir;

// The platform's codes for a failing device and for a folder that may not
// be listed, and whether its file system itself ignores letter case (then
// two spellings of a name are one entry, and a name spelled otherwise
// opens all the same).
#ifdef _WIN32
constexpr SystemError kDeviceFailure = 1117;  // ERROR_IO_DEVICE
constexpr SystemError kListingRefused = 5;    // ERROR_ACCESS_DENIED
constexpr bool kNamesFold = true;
#else
constexpr SystemError kDeviceFailure = EIO;
constexpr SystemError kListingRefused = EACCES;
constexpr bool kNamesFold = false;
#endif

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// The names in the folder, as the file system tells them apart.
std::set<std::string> as_told_apart(const std::set<std::string>& names) {
  std::set<std::string> out;
  for (const std::string& name : names) out.insert(kNamesFold ? folded(name) : name);
  return out;
}

std::set<std::string> names_in(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return as_told_apart(names);
}

class FolderListingTest : public ::testing::Test {
 protected:
  void SetUp() override { close_all(); }
  void TearDown() override {
    raised_error([] { close_all(); });
  }

  // The real calls, counted, with a listing that shows names only up to a
  // point and then fails with `failure`: it fails before the first name
  // that `stop_at` accepts (after every name when none does).
  FileSystemCalls failing_listing(SystemError failure,
                                  std::function<bool(std::string_view)> stop_at) {
    FileSystemCalls calls = testing::counting_file_calls(counts_);
    calls.scan_directory = [this, failure, stop_at](
                               const std::string& directory,
                               const std::function<void(std::string_view)>& visit) {
      ++counts_.scans;
      bool stopped = false;
      const SystemError error =
          system_file_calls().scan_directory(directory, [&](std::string_view name) {
            if (stopped || (stop_at && stop_at(name))) {
              stopped = true;
              return;
            }
            visit(name);
          });
      return error != 0 ? error : failure;
    };
    return calls;
  }

  // The real calls, counted, with a folder stamp that never changes and
  // says the folder is settled: a file system whose stamp does not follow
  // its folder. Each test gets a stamp of its own.
  FileSystemCalls frozen_stamp() {
    static std::int64_t serial = 0;
    FileSystemCalls calls = testing::counting_file_calls(counts_);
    DirectoryStamp frozen;
    frozen.parts[0] = 0x5EED;
    frozen.parts[1] = ++serial;
    frozen.settled = true;
    calls.directory_stamp = [this, frozen](const std::string&, DirectoryStamp& stamp) {
      ++counts_.stamps;
      stamp = frozen;
      return SystemError{0};
    };
    return calls;
  }

  TempDir dir_;
  // The table the test's file operations act on, as a program run's.
  testing::FileTableScope files_;
  testing::FileCallCounts counts_;
};

// --- A listing that fails ----------------------------------------------------

struct FailedListing {
  const char* what;
  const char* on_disk;  // a second file beside TPN.FIL
  const char* asked;
  bool fail_before_match;  // else the match is shown before the failure
  SystemError failure;
  int error;  // 0: the open goes through and reads the file on disk
};

void PrintTo(const FailedListing& c, std::ostream* out) { *out << c.what; }

class FailedListingTest : public FolderListingTest,
                          public ::testing::WithParamInterface<FailedListing> {};

// Whatever the listing had shown, and also when the name is spelled as on
// disk: a device failure ends the open with its error and creates no file
// beside the one stored in another spelling. A folder that may only be
// entered, not listed, still opens a name spelled as on disk.
TEST_P(FailedListingTest, EndsTheOpenAndCreatesNothing) {
  const FailedListing& c = GetParam();
  dir_.write_file("TPN.FIL", {9});
  dir_.write_file(c.on_disk, {1, 2, 3, 4});
  const std::set<std::string> before = names_in(dir_);
  testing::FileTableScope seam(failing_listing(c.failure, [&](std::string_view name) {
    return c.fail_before_match && folded(name) == folded(c.on_disk);
  }));
  EXPECT_EQ(raised_error([&] { open_binary(c.asked, 1); }), c.error);
  if (c.error == 0) {
    EXPECT_EQ(read_at(1, 1, 4), (Bytes{1, 2, 3, 4}));
  } else {
    EXPECT_FALSE(is_open(1));
  }
  EXPECT_EQ(counts_.creates, 0);
  EXPECT_EQ(names_in(dir_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, FailedListingTest,
    ::testing::Values(FailedListing{"OtherSpellingNotYetShown", "RANDPLAN.FIL", "Randplan.fil",
                                    true, kDeviceFailure, error::kDeviceIoError},
                      FailedListing{"OtherSpellingShownBeforeTheFailure", "RANDPLAN.FIL",
                                    "Randplan.fil", false, kDeviceFailure, error::kDeviceIoError},
                      FailedListing{"SpelledAsOnDisk", "Randplan.fil", "Randplan.fil", true,
                                    kDeviceFailure, error::kDeviceIoError},
                      FailedListing{"RefusedListingSpelledAsOnDisk", "Randplan.fil", "Randplan.fil",
                                    true, kListingRefused, 0},
                      // Opened as spelled where the file system ignores case.
                      FailedListing{"RefusedListingOtherSpelling", "RANDPLAN.FIL", "Randplan.fil",
                                    true, kListingRefused,
                                    kNamesFold ? 0 : error::kPathFileAccessError}),
    [](const ::testing::TestParamInfo<FailedListing>& case_info) {
      return std::string(case_info.param.what);
    });

// --- A kept listing is a hint --------------------------------------------

struct FolderChange {
  const char* what;
  // What stands in the folder at first (empty: nothing, the open creates
  // Randplan.fil), and what is done to it between two opens of
  // "Randplan.fil" behind a stamp that stays the same.
  std::vector<std::uint8_t> first_bytes;
  bool present_at_first;
  std::function<void(const TempDir&)> change;
  std::set<std::string> names_after;
  std::vector<std::uint8_t> read_after;  // the first 4 bytes the second open reads
  // Listings of the five opens after it: none once a match is kept, one
  // after a file was created (a name missing is never kept).
  int listings_after;
};

void PrintTo(const FolderChange& c, std::ostream* out) { *out << c.what; }

class KeptListingTest : public FolderListingTest,
                        public ::testing::WithParamInterface<FolderChange> {};

TEST_P(KeptListingTest, IsCheckedAgainstAFreshListingBeforeItCouldMislead) {
  const FolderChange& c = GetParam();
  if (c.present_at_first) dir_.write_file("Randplan.fil", c.first_bytes);
  testing::FileTableScope seam(frozen_stamp());
  open_binary("Randplan.fil", 1);
  write_at(1, 1, {5, 6, 7, 8});
  close_all();
  c.change(dir_);

  EXPECT_EQ(raised_error([] { open_binary("Randplan.fil", 1); }), 0);
  ASSERT_TRUE(is_open(1));
  EXPECT_EQ(read_at(1, 1, 4), c.read_after);
  close_all();
  EXPECT_EQ(names_in(dir_), as_told_apart(c.names_after));

  // A fresh match is kept in turn: further opens list no more.
  const int scans = counts_.scans;
  for (int i = 0; i < 5; ++i) {
    open_binary(i % 2 == 0 ? "Randplan.fil" : "RANDPLAN.fil", 1);
    EXPECT_EQ(read_at(1, 1, 4), c.read_after);
    close_all();
  }
  EXPECT_EQ(counts_.scans, scans + c.listings_after);
  EXPECT_EQ(names_in(dir_), as_told_apart(c.names_after));
}

void rename_in(const TempDir& dir, const char* from, const char* to) {
  fs::rename(dir.path() / from, dir.path() / to);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptListingTest,
    ::testing::Values(
        // The kept name no longer opens: a fresh listing finds the new one
        // (no "Path not found").
        FolderChange{"RenamedToAnotherSpelling",
                     {1, 2, 3, 4},
                     true,
                     [](const TempDir& d) { rename_in(d, "Randplan.fil", "RANDPLAN.FIL"); },
                     {"RANDPLAN.FIL"},
                     {5, 6, 7, 8},
                     0},
        // The file that the first open created is renamed: no second file.
        FolderChange{"CreatedThenRenamed",
                     {},
                     false,
                     [](const TempDir& d) { rename_in(d, "Randplan.fil", "randplan.FIL"); },
                     {"randplan.FIL"},
                     {5, 6, 7, 8},
                     0},
        // Removed: only now, after a fresh listing, is it created again.
        FolderChange{"Removed",
                     {1, 2, 3, 4},
                     true,
                     [](const TempDir& d) { fs::remove(d.path() / "Randplan.fil"); },
                     {"Randplan.fil"},
                     {0, 0, 0, 0},
                     1},
        // Replaced by a file in another spelling.
        FolderChange{"ReplacedByAnotherSpelling",
                     {1, 2, 3, 4},
                     true,
                     [](const TempDir& d) {
                       fs::remove(d.path() / "Randplan.fil");
                       d.write_file("RANDPLAN.fil", {4, 3, 2, 1});
                     },
                     {"RANDPLAN.fil"},
                     {4, 3, 2, 1},
                     0}),
    [](const ::testing::TestParamInfo<FolderChange>& case_info) {
      return std::string(case_info.param.what);
    });

}  // namespace
}  // namespace addon
