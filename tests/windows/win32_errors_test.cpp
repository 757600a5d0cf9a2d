// The sorting of GetLastError() codes into the programs' error numbers,
// row by row: what a user sees for each failure of each file operation.
#include "platform/windows/win32_errors.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace addon {
namespace {

// Runs a table of system error codes through the sorting functions, one test per row. A row holds
// the code, the number wanted for each of five file operations, and whether the code counts as an
// access refusal and as a sharing conflict. The parameterised test compares all seven answers with
// the row. Two plain tests follow: one for the yes-or-no questions asked about single codes, one
// for the sorting table itself, which must not list a code twice.
struct Expected {
  const char* name;
  DWORD code;
  int open, create, read, write, close;
  bool retried_with_less_access;
  bool sharing_conflict = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Expected; without it a failing row would be printed as raw bytes.
void PrintTo(const Expected& e, std::ostream* out) { *out << e.name; }

// For codes whose number does not depend on the operation: NotReady with 71 expects 71 five times.
// The sharing flag is not passed and stays false, so SharingViolation and LockViolation are
// written out in full.
constexpr Expected same(const char* name, DWORD code, int number, bool refusal = false) {
  return Expected{name, code, number, number, number, number, number, refusal};
}

class Win32ErrorRow : public ::testing::TestWithParam<Expected> {};

TEST_P(Win32ErrorRow, GivesTheErrorNumberOfEachOperation) {
  const Expected& e = GetParam();
  const auto code = static_cast<SystemError>(e.code);
  EXPECT_EQ(error_number_for(FileOperation::kOpen, code), e.open);
  EXPECT_EQ(error_number_for(FileOperation::kCreate, code), e.create);
  EXPECT_EQ(error_number_for(FileOperation::kRead, code), e.read);
  EXPECT_EQ(error_number_for(FileOperation::kWrite, code), e.write);
  EXPECT_EQ(error_number_for(FileOperation::kClose, code), e.close);
  // Both flags are compared for equality, so a row with false also proves that its code is not
  // taken for a refusal or a conflict.
  EXPECT_EQ(is_access_refusal(code), e.retried_with_less_access);
  EXPECT_EQ(is_sharing_conflict(code), e.sharing_conflict);
}

// The last argument names each test after its row, so row names must be unique and hold no blanks
// or punctuation. DiskFull, for example, expects 75 for open, 67 for create, 57 for read, 61 for
// write and 75 for close.
INSTANTIATE_TEST_SUITE_P(
    Rows, Win32ErrorRow,
    ::testing::Values(
        same("AccessDenied", ERROR_ACCESS_DENIED, 75, true),
        same("NetworkAccessDenied", ERROR_NETWORK_ACCESS_DENIED, 75, true),
        // What a user sees while the game holds TPN.fil open in a way
        // that no access mode can share; an open tries every mode first.
        Expected{"SharingViolation", ERROR_SHARING_VIOLATION, 70, 70, 70, 70, 70, true, true},
        Expected{"LockViolation", ERROR_LOCK_VIOLATION, 70, 70, 70, 70, 70, true, true},
        same("WriteProtected", ERROR_WRITE_PROTECT, 70, true),
        Expected{"PathNotFound", ERROR_PATH_NOT_FOUND, 76, 76, 57, 57, 75, false},
        Expected{"DiskFull", ERROR_DISK_FULL, 75, 67, 57, 61, 75, false},
        Expected{"HandleDiskFull", ERROR_HANDLE_DISK_FULL, 75, 67, 57, 61, 75, false},
        same("NotReady", ERROR_NOT_READY, 71), same("NoMedia", ERROR_NO_MEDIA_IN_DRIVE, 71),
        same("Crc", ERROR_CRC, 72), same("SectorNotFound", ERROR_SECTOR_NOT_FOUND, 72),
        same("GeneralFailure", ERROR_GEN_FAILURE, 25), same("WriteFault", ERROR_WRITE_FAULT, 25),
        same("ReadFault", ERROR_READ_FAULT, 57), same("IoDevice", ERROR_IO_DEVICE, 57),
        same("TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, 75),
        same("InvalidName", ERROR_INVALID_NAME, 52), same("BadPathname", ERROR_BAD_PATHNAME, 52),
        same("NameTooLong", ERROR_FILENAME_EXCED_RANGE, 52),
        same("InvalidDrive", ERROR_INVALID_DRIVE, 68), same("BadNetPath", ERROR_BAD_NETPATH, 68),
        same("BadNetName", ERROR_BAD_NET_NAME, 68),
        same("NetworkUnreachable", ERROR_NETWORK_UNREACHABLE, 68),
        // Anything else: access for the open, create and close, the device
        // for reads and writes.
        Expected{"Unlisted", ERROR_NOT_SUPPORTED, 75, 75, 57, 57, 75, false}),
    [](const ::testing::TestParamInfo<Expected>& p) { return std::string(p.param.name); });

TEST(Win32Errors, TheCodesTheFileLayerActsOn) {
  EXPECT_TRUE(is_missing_file(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(is_missing_file(ERROR_PATH_NOT_FOUND)) << "a missing folder cannot be created in";
  EXPECT_TRUE(is_existing_file(ERROR_FILE_EXISTS));
  EXPECT_TRUE(is_existing_file(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(is_handle_refusal(ERROR_ACCESS_DENIED)) << "a write to a file opened read-only";
  // A sharing violation counts as an access refusal in the rows above, yet not as a handle
  // refusal: the two questions must stay apart.
  EXPECT_FALSE(is_handle_refusal(ERROR_SHARING_VIOLATION));
}

TEST(Win32Errors, EveryCodeHasOneRow) {
  std::set<SystemError> seen;
  for (const Win32Errors& row : system_error_rows()) {
    // The insert reports false for a code already seen; the loop goes on after a failure, so one
    // run names every duplicate.
    EXPECT_TRUE(seen.insert(row.code).second) << "code " << row.code << " twice";
    EXPECT_NE(row.code, static_cast<SystemError>(ERROR_FILE_NOT_FOUND))
        << "a missing file is created, never reported";
  }
}

}  // namespace
}  // namespace addon
