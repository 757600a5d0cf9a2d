// The Windows file calls for real, on files in a temporary folder: create,
// the open modes, positioned reads and writes, the end of a file, what a
// name turns out to be, the folder listing, sharing with another holder,
// and the whole file layer on top of them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "errors/message_table.h"
#include "failure_capture.h"
#include "file_table_peer.h"
#include "file_table_scope.h"
#include "files/file_operations.h"
#include "platform/file_calls.h"
#include "platform/system_errors.h"
#include "temp_dir.h"

namespace addon {
namespace {

using testing::granted_access;
using testing::is_open;

using testing::TempDir;

const FileSystemCalls& calls() { return system_file_calls(); }

TEST(WindowsFileCalls, CreateMakesAnEmptyFileAndRefusesAnExistingName) {
  TempDir dir;
  EXPECT_EQ(calls().create("NEW.fil"), 0);
  EXPECT_TRUE(dir.read_file("NEW.fil").empty());
  const SystemError again = calls().create("NEW.fil");
  EXPECT_TRUE(is_existing_file(again)) << again;
}

TEST(WindowsFileCalls, PositionedTransfersAreByteExactAndStopAtTheEnd) {
  TempDir dir;
  dir.write_file("DATA.fil", {1, 2, 3, 4, 5, 6});
  SystemError error = 0;
  const FileHandle h = calls().open("DATA.fil", Access::kReadWrite, error);
  ASSERT_NE(h, kNoFile) << error;

  unsigned char got[4] = {9, 9, 9, 9};
  EXPECT_EQ(calls().read_at(h, got, 4, 4, error), 2) << "two bytes before the end";
  EXPECT_EQ(got[0], 5);
  EXPECT_EQ(got[1], 6);
  EXPECT_EQ(calls().read_at(h, got, 4, 6, error), 0) << "at the end";
  EXPECT_EQ(error, 0);
  EXPECT_EQ(calls().read_at(h, got, 4, 100, error), 0) << "past the end";
  EXPECT_EQ(error, 0);

  const unsigned char put[4] = {0xA0, 0xA1, 0xA2, 0xA3};
  EXPECT_EQ(calls().write_at(h, put, 4, 1, error), 4);
  EXPECT_EQ(calls().write_at(h, put, 2, 9, error), 2) << "past the end: the gap reads as zeros";
  EXPECT_EQ(calls().close(h), 0);
  EXPECT_EQ(dir.read_file("DATA.fil"),
            (std::vector<std::uint8_t>{1, 0xA0, 0xA1, 0xA2, 0xA3, 6, 0, 0, 0, 0xA0, 0xA1}));
}

TEST(WindowsFileCalls, AReadOnlyHandleRefusesWritesAsTheLayerExpects) {
  TempDir dir;
  dir.write_file("DATA.fil", {1, 2, 3, 4});
  SystemError error = 0;
  const FileHandle h = calls().open("DATA.fil", Access::kReadOnly, error);
  ASSERT_NE(h, kNoFile) << error;
  const unsigned char put[1] = {7};
  EXPECT_EQ(calls().write_at(h, put, 1, 0, error), -1);
  EXPECT_TRUE(is_handle_refusal(error)) << error;
  EXPECT_EQ(calls().close(h), 0);
  EXPECT_EQ(dir.read_file("DATA.fil"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(WindowsFileCalls, MissingNamesAndFoldersGiveTheirCodes) {
  TempDir dir;
  SystemError error = 0;
  EXPECT_EQ(calls().open("NONE.fil", Access::kReadWrite, error), kNoFile);
  EXPECT_TRUE(is_missing_file(error)) << error;
  EXPECT_EQ(calls().open("nofolder/NONE.fil", Access::kReadWrite, error), kNoFile);
  EXPECT_EQ(error_number_for(FileOperation::kOpen, error), error::kPathNotFound) << error;
  EXPECT_EQ(error_number_for(FileOperation::kCreate, calls().create("nofolder/NONE.fil")),
            error::kPathNotFound);
}

TEST(WindowsFileCalls, KindTellsFilesFromDevices) {
  TempDir dir;
  dir.write_file("DATA.fil", {1});
  SystemError error = 0;
  const FileHandle file = calls().open("DATA.fil", Access::kReadOnly, error);
  ASSERT_NE(file, kNoFile);
  FileKind kind = FileKind::kOther;
  EXPECT_EQ(calls().kind(file, kind), 0);
  EXPECT_EQ(kind, FileKind::kRegular);
  calls().close(file);

  const FileHandle device = calls().open("NUL", Access::kReadWrite, error);
  ASSERT_NE(device, kNoFile) << error;
  EXPECT_EQ(calls().kind(device, kind), 0);
  EXPECT_EQ(kind, FileKind::kOther);
  calls().close(device);

  // A folder does not open as a file at all.
  std::filesystem::create_directory(dir.path() / "SUB");
  EXPECT_EQ(calls().open("SUB", Access::kReadOnly, error), kNoFile);
  EXPECT_NE(error, 0);
}

TEST(WindowsFileCalls, TheListingGivesEveryNameAsStored) {
  TempDir dir;
  dir.write_file("TPN.FIL", {});
  dir.write_file("randplan.fil", {});
  std::vector<std::string> names;
  EXPECT_EQ(calls().scan_directory(".", [&](std::string_view n) { names.emplace_back(n); }), 0);
  EXPECT_NE(std::find(names.begin(), names.end(), "TPN.FIL"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "randplan.fil"), names.end());
  EXPECT_NE(calls().scan_directory("nofolder", [](std::string_view) {}), 0);
}

TEST(WindowsFileCalls, AFileHeldWithoutSharingGivesPermissionDenied) {
  testing::FileTableScope files;  // as a program run's
  TempDir dir;
  dir.write_file("TPN.fil", {1, 2, 3, 4});
  const std::wstring path = (dir.path() / "TPN.fil").wstring();
  // Another holder that shares nothing, as the game may.
  const HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  SystemError error = 0;
  EXPECT_EQ(calls().open("TPN.fil", Access::kReadWrite, error), kNoFile);
  EXPECT_EQ(error_number_for(FileOperation::kOpen, error), error::kPermissionDenied) << error;
  EXPECT_TRUE(is_sharing_conflict(error)) << error;

  // Every mode meets the conflict.
  EXPECT_EQ(testing::raised_error([] { open_binary("TPN.fil", 1); }), error::kPermissionDenied);
  ::CloseHandle(held);
}

// A holder that reads the file and shares reading only: the open falls
// back past the conflict to read-only, reads, and a write is refused as a
// write to a read-only file.
TEST(WindowsFileCalls, AFileHeldWithReadSharingOpensReadOnly) {
  testing::FileTableScope files;  // as a program run's
  TempDir dir;
  dir.write_file("TPN.fil", {1, 2, 3, 4});
  const std::wstring path = (dir.path() / "TPN.fil").wstring();
  const HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  open_binary("tpn.FIL", 1);
  EXPECT_EQ(granted_access(1), Access::kReadOnly);
  EXPECT_EQ(read_at(1, 2, 4), (Bytes{2, 3, 4, 0}));
  EXPECT_EQ(testing::raised_error([] { write_at(1, 1, {9}); }), error::kPathFileAccessError);
  close_all();
  ::CloseHandle(held);
  EXPECT_EQ(dir.read_file("TPN.fil"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// A holder that reads the file with DELETE access and shares everything,
// as a program that may rename it does, is no conflict: the file opens
// read-write. While it is open here, another program may rename it.
TEST(WindowsFileCalls, AHolderThatSharesEverythingIsNoConflictAndTheFileMayBeRenamed) {
  testing::FileTableScope files;  // as a program run's
  TempDir dir;
  dir.write_file("TPN.fil", {1, 2, 3, 4});
  const std::wstring path = (dir.path() / "TPN.fil").wstring();
  const HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  open_binary("TPN.fil", 1);
  EXPECT_EQ(granted_access(1), Access::kReadWrite);
  write_at(1, 2, {9});
  const std::wstring renamed = (dir.path() / "TPN.old").wstring();
  EXPECT_NE(::MoveFileExW(path.c_str(), renamed.c_str(), 0), 0) << ::GetLastError();
  close_all();
  ::CloseHandle(held);
  EXPECT_EQ(dir.read_file("TPN.old"), (std::vector<std::uint8_t>{1, 9, 3, 4}));
}

// The current folder is the Windows folder or the system folder (where
// Wine starts a program that cannot enter a long folder, and an elevated
// start begins): a missing data file is not created there, the open ends
// with "Path/File access error"; a file that is there opens as anywhere.
TEST(WindowsFileLayer, NoDataFileIsCreatedInTheWindowsOrTheSystemFolder) {
  testing::FileTableScope files;  // as a program run's
  const auto previous = std::filesystem::current_path();
  wchar_t windows[MAX_PATH + 1];
  wchar_t system[MAX_PATH + 1];
  ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH + 1), 0u);
  ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH + 1), 0u);
  const char* const kName = "ADDONTST.FIL";
  for (const std::filesystem::path& folder :
       {std::filesystem::path(windows), std::filesystem::path(system)}) {
    SCOPED_TRACE(folder.string());
    std::filesystem::current_path(folder);
    std::filesystem::remove(folder / kName);
    EXPECT_EQ(testing::raised_error([&] { open_binary(kName, 1); }), error::kPathFileAccessError);
    EXPECT_FALSE(is_open(1));
    EXPECT_FALSE(std::filesystem::exists(folder / kName));
    // Named with its folder, from elsewhere, the same.
    std::filesystem::current_path(previous);
    const std::string full = (folder / kName).string();
    EXPECT_EQ(testing::raised_error([&] { open_binary(full, 1); }), error::kPathFileAccessError);
    EXPECT_FALSE(std::filesystem::exists(folder / kName));

    // One that exists opens, reads and takes a write.
    {
      const HANDLE made = ::CreateFileW((folder / kName).wstring().c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(made, INVALID_HANDLE_VALUE);
      DWORD put = 0;
      const unsigned char bytes[4] = {5, 6, 7, 8};
      ::WriteFile(made, bytes, 4, &put, nullptr);
      ::CloseHandle(made);
    }
    std::filesystem::current_path(folder);
    open_binary(kName, 1);
    EXPECT_EQ(read_at(1, 1, 4), (Bytes{5, 6, 7, 8}));
    write_at(1, 1, {9});
    close_all();
    std::filesystem::current_path(previous);
    std::filesystem::remove(folder / kName);
  }
  // Anywhere else a missing file is created as before.
  TempDir dir;
  open_binary(kName, 1);
  close_all();
  EXPECT_TRUE(std::filesystem::exists(dir.path() / kName));
}

TEST(WindowsFileLayer, NamesMatchWithoutRegardToCaseAndMissingFilesAreCreated) {
  testing::FileTableScope files;  // as a program run's
  TempDir dir;
  dir.write_file("TPN.FIL", {10, 11, 12, 13});
  open_binary("TPN.fil", 1);
  EXPECT_EQ(read_at(1, 2, 4), (Bytes{11, 12, 13, 0}));
  open_binary("Randplan.fil", 2);
  write_at(2, 3, Bytes{7, 8});
  close_all();
  EXPECT_EQ(dir.read_file("Randplan.fil"), (std::vector<std::uint8_t>{0, 0, 7, 8}));
}

TEST(WindowsFileLayer, OnlyRegularFilesAreOpened) {
  testing::FileTableScope files;  // as a program run's
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "TPN.fil");
  EXPECT_EQ(testing::raised_error([] { open_binary("TPN.fil", 1); }), error::kPathFileAccessError)
      << "a folder";
  EXPECT_EQ(testing::raised_error([] { open_binary("NUL", 1); }), error::kDeviceUnavailable)
      << "a device";
  close_all();
}

}  // namespace
}  // namespace addon
