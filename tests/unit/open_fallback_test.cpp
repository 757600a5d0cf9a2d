// The open's fall-back from read-write to write-only to read-only, with
// each mode refused for its own reason: another program's hold on the file
// (a sharing or lock conflict) is a refusal like a lack of access, and
// "Permission denied" only when every mode met one.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "errors/message_table.h"
#include "failure_capture.h"
#include "file_table_peer.h"
#include "file_table_scope.h"
#include "files/file_operations.h"
#include "temp_dir.h"

namespace addon {
namespace {

using testing::granted_access;
using testing::is_open;

using testing::raised_error;
using testing::TempDir;

// The platform's codes for a sharing conflict, a lack of access and a
// write-protected medium.
#ifdef _WIN32
constexpr SystemError kSharing = 32;       // ERROR_SHARING_VIOLATION
constexpr SystemError kLock = 33;          // ERROR_LOCK_VIOLATION
constexpr SystemError kNoAccess = 5;       // ERROR_ACCESS_DENIED
constexpr SystemError kWriteProtect = 19;  // ERROR_WRITE_PROTECT
#else
constexpr SystemError kSharing = ETXTBSY;
constexpr SystemError kLock = EAGAIN;
constexpr SystemError kNoAccess = EACCES;
constexpr SystemError kWriteProtect = EROFS;
#endif
constexpr SystemError kOpens = 0;

struct Refusals {
  const char* what;
  std::array<SystemError, 3> modes;  // read-write, write-only, read-only; kOpens: it opens
  int open_error;                    // 0: the open goes through
  std::optional<Access> granted;
  int write_error;  // of a write after the open; 0: it is written
};

void PrintTo(const Refusals& r, std::ostream* out) { *out << r.what; }

class OpenFallbackTest : public ::testing::TestWithParam<Refusals> {
 protected:
  void SetUp() override {
    close_all();
    dir_.write_file("TPN.fil", {1, 2, 3, 4});
  }
  void TearDown() override {
    raised_error([] { close_all(); });
  }
  TempDir dir_;
  // The table the test's file operations act on, as a program run's.
  testing::FileTableScope files_;
};

TEST_P(OpenFallbackTest, TriesEachModeAndReportsWhatRefusedThemAll) {
  const Refusals& r = GetParam();
  std::vector<Access> tried;
  FileSystemCalls calls = system_file_calls();
  calls.open = [&](const std::string& path, Access access, SystemError& error) {
    tried.push_back(access);
    const SystemError refusal = r.modes[static_cast<std::size_t>(access)];
    if (refusal != kOpens) {
      error = refusal;
      return kNoFile;
    }
    return system_file_calls().open(path, access, error);
  };
  testing::FileTableScope seam(calls);
  EXPECT_EQ(raised_error([] { open_binary("TPN.fil", 1); }), r.open_error);
  const std::size_t expected_tries =
      r.granted ? static_cast<std::size_t>(*r.granted) + 1 : std::size_t{3};
  EXPECT_EQ(tried.size(), expected_tries);
  if (!r.granted) {
    EXPECT_FALSE(is_open(1));
    return;
  }
  ASSERT_TRUE(is_open(1));
  EXPECT_EQ(granted_access(1), *r.granted);
  if (*r.granted != Access::kWriteOnly) {
    EXPECT_EQ(read_at(1, 1, 4), (Bytes{1, 2, 3, 4}));
  }
  EXPECT_EQ(raised_error([] { write_at(1, 2, {9}); }), r.write_error);
  close_all();
  EXPECT_EQ(dir_.read_file("TPN.fil"),
            r.write_error == 0 ? (Bytes{1, 9, 3, 4}) : (Bytes{1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OpenFallbackTest,
    ::testing::Values(
        // A holder that shares reading only: SUBEDIT reads TPN.fil all the
        // same; a write to it is refused as any write to a read-only file.
        Refusals{"SharedForReadingOnly",
                 {kSharing, kSharing, kOpens},
                 0,
                 Access::kReadOnly,
                 error::kPathFileAccessError},
        Refusals{"LockedForReadingAndWriting", {kLock, kOpens, kOpens}, 0, Access::kWriteOnly, 0},
        Refusals{"HeldWithoutSharing",
                 {kSharing, kSharing, kSharing},
                 error::kPermissionDenied,
                 std::nullopt,
                 0},
        Refusals{"LockedInEveryMode",
                 {kLock, kSharing, kLock},
                 error::kPermissionDenied,
                 std::nullopt,
                 0},
        // Not every refusal a conflict: an access error.
        Refusals{"NoAccessThenHeld",
                 {kNoAccess, kNoAccess, kSharing},
                 error::kPathFileAccessError,
                 std::nullopt,
                 0},
        Refusals{"HeldThenNoAccess",
                 {kSharing, kSharing, kNoAccess},
                 error::kPathFileAccessError,
                 std::nullopt,
                 0},
        Refusals{"NoAccessInEveryMode",
                 {kNoAccess, kNoAccess, kNoAccess},
                 error::kPathFileAccessError,
                 std::nullopt,
                 0},
        // What the weaker mode was opened for tells the later write's error.
        Refusals{"MayOnlyBeRead",
                 {kNoAccess, kNoAccess, kOpens},
                 0,
                 Access::kReadOnly,
                 error::kPathFileAccessError},
        Refusals{"WriteProtectedMedium",
                 {kWriteProtect, kWriteProtect, kOpens},
                 0,
                 Access::kReadOnly,
                 error::kPermissionDenied},
        Refusals{"WriteProtectedAndHeld",
                 {kWriteProtect, kSharing, kOpens},
                 0,
                 Access::kReadOnly,
                 error::kPermissionDenied}),
    [](const ::testing::TestParamInfo<Refusals>& case_info) {
      return std::string(case_info.param.what);
    });

}  // namespace
}  // namespace addon
