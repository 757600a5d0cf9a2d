// The sorting of errno values into error numbers, checked through the file
// layer itself: each call of the operating system is made to fail with the
// errno of one row, and the operation must end with that row's number.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/message_table.h"
#include "failure_capture.h"
#include "file_table_peer.h"
#include "file_table_scope.h"
#include "files/file_operations.h"
#include "platform/posix/errno_errors.h"
#include "platform/posix/posix_file_calls.h"
#include "temp_dir.h"

namespace addon {
namespace {

using testing::granted_access;
using testing::is_open;

using testing::raised_error;
using testing::TempDir;

struct Row {
  const char* name;
  int errno_value;
  int open;
  int create;
  int read;
  int write;
  int close;
  bool falls_back;       // an open refused with it is tried with less access
  bool sharing = false;  // a sharing or lock conflict
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// 75 path/file access, 70 permission denied, 76 path not found, 61 disk
// full, 67 too many files, 57 device I/O, 68 device unavailable, 71 disk
// not ready, 72 disk-media error.
const Row kRows[] = {
    {"EACCES", EACCES, 75, 75, 75, 75, 75, true},
    {"EPERM", EPERM, 75, 75, 75, 75, 75, true},
    {"EROFS", EROFS, 70, 70, 70, 70, 70, true},
    {"ENOENT", ENOENT, 76, 76, 57, 57, 75, false},
    {"ENOTDIR", ENOTDIR, 76, 76, 57, 57, 75, false},
    {"ENOSPC", ENOSPC, 75, 67, 57, 61, 75, false},
    {"EDQUOT", EDQUOT, 75, 67, 57, 61, 75, false},
    {"EFBIG", EFBIG, 75, 75, 57, 61, 75, false},
    {"EIO", EIO, 57, 57, 57, 57, 57, false},
    {"EISDIR", EISDIR, 75, 75, 75, 75, 75, false},
    {"EMFILE", EMFILE, 75, 75, 75, 75, 75, false},
    {"ENFILE", ENFILE, 75, 75, 75, 75, 75, false},
    {"EBADF", EBADF, 75, 75, 75, 75, 75, false},
    {"ETXTBSY", ETXTBSY, 70, 70, 70, 70, 70, true, true},
    {"EAGAIN", EAGAIN, 70, 70, 70, 70, 70, true, true},
    {"EWOULDBLOCK", EWOULDBLOCK, 70, 70, 70, 70, 70, true, true},
    {"EBUSY", EBUSY, 70, 70, 70, 70, 70, true, true},
    {"ENXIO", ENXIO, 68, 68, 68, 68, 68, false},
    {"ENODEV", ENODEV, 68, 68, 68, 68, 68, false},
    {"ENOMEDIUM", ENOMEDIUM, 71, 71, 71, 71, 71, false},
    {"EMEDIUMTYPE", EMEDIUMTYPE, 72, 72, 72, 72, 72, false},
    // Without a row of their own.
    {"EINVAL", EINVAL, 75, 75, 57, 57, 75, false},
    {"ELOOP", ELOOP, 75, 75, 57, 57, 75, false},
    {"ENOMEM", ENOMEM, 75, 75, 57, 57, 75, false},
};

class ErrnoErrorsTest : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    close_all();
    dir_.write_file("DATA.fil", {1, 2, 3, 4});
  }
  void TearDown() override {
    raised_error([] { close_all(); });
  }

  static int fail_with(int errno_value) {
    errno = errno_value;
    return -1;
  }

  TempDir dir_;
  // The table the test's file operations act on, as a program run's.
  testing::FileTableScope files_;
};

TEST_P(ErrnoErrorsTest, OpenRefusedInEveryMode) {
  const int e = GetParam().errno_value;
  PosixCalls calls = posix_system_calls();
  int attempts = 0;
  calls.open = [e, &attempts](const char* path, int flags, mode_t mode) {
    if (std::strcmp(path, "DATA.fil") != 0) return ::open(path, flags, mode);
    ++attempts;
    return fail_with(e);
  };
  testing::FileTableScope seam(file_calls_over(calls));
  EXPECT_EQ(raised_error([] { open_binary("DATA.fil", 1); }), GetParam().open);
  EXPECT_FALSE(is_open(1));
  // Refusals try all three modes; the name the listing showed is tried
  // once, also when it has gone missing since. An open that would have had
  // to wait (a lease) is made again waiting, the file being regular.
  const bool waited_again = e == EAGAIN || e == EWOULDBLOCK;
  EXPECT_EQ(attempts, (GetParam().falls_back ? 3 : 1) * (waited_again ? 2 : 1));
}

TEST_P(ErrnoErrorsTest, OpenRefusedOnlyForReadingAndWriting) {
  const int e = GetParam().errno_value;
  PosixCalls calls = posix_system_calls();
  calls.open = [e](const char* path, int flags, mode_t mode) {
    return (flags & O_ACCMODE) == O_RDWR ? fail_with(e) : ::open(path, flags, mode);
  };
  testing::FileTableScope seam(file_calls_over(calls));
  if (GetParam().falls_back) {
    open_binary("DATA.fil", 1);
    EXPECT_EQ(granted_access(1), Access::kWriteOnly);
  } else {
    EXPECT_EQ(raised_error([] { open_binary("DATA.fil", 1); }), GetParam().open);
    EXPECT_FALSE(is_open(1));
  }
}

// A file that opens read-only because writing was refused: it reads, and
// its first write fails for the reason writing was refused; when that was
// another program's hold on the file, the write is refused by the handle,
// an access error.
TEST_P(ErrnoErrorsTest, OpenRefusedForWriting) {
  const int e = GetParam().errno_value;
  PosixCalls calls = posix_system_calls();
  calls.open = [e](const char* path, int flags, mode_t mode) {
    return (flags & O_ACCMODE) != O_RDONLY ? fail_with(e) : ::open(path, flags, mode);
  };
  testing::FileTableScope seam(file_calls_over(calls));
  if (!GetParam().falls_back) {
    EXPECT_EQ(raised_error([] { open_binary("DATA.fil", 1); }), GetParam().open);
    return;
  }
  open_binary("DATA.fil", 1);
  EXPECT_EQ(granted_access(1), Access::kReadOnly);
  EXPECT_EQ(read_at(1, 1, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(raised_error([] {
              write_at(1, 1, {9, 9, 9, 9});
            }),
            GetParam().sharing ? error::kPathFileAccessError : GetParam().write);
  EXPECT_EQ(dir_.read_file("DATA.fil"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_P(ErrnoErrorsTest, CreateOfAMissingFile) {
  const int e = GetParam().errno_value;
  PosixCalls calls = posix_system_calls();
  calls.open = [e](const char* path, int flags, mode_t mode) {
    return (flags & O_CREAT) != 0 ? fail_with(e) : ::open(path, flags, mode);
  };
  testing::FileTableScope seam(file_calls_over(calls));
  EXPECT_EQ(raised_error([] { open_binary("NEW.fil", 1); }), GetParam().create);
  EXPECT_FALSE(is_open(1));
  EXPECT_FALSE(dir_.exists("NEW.fil"));
}

TEST_P(ErrnoErrorsTest, Read) {
  const int e = GetParam().errno_value;
  PosixCalls calls = posix_system_calls();
  calls.pread = [e](int, void*, std::size_t, off_t) -> ssize_t { return fail_with(e); };
  testing::FileTableScope seam(file_calls_over(calls));
  open_binary("DATA.fil", 1);
  EXPECT_EQ(raised_error([] { read_at(1, 1, 4); }), GetParam().read);
}

TEST_P(ErrnoErrorsTest, Write) {
  const int e = GetParam().errno_value;
  PosixCalls calls = posix_system_calls();
  calls.pwrite = [e](int, const void*, std::size_t, off_t) -> ssize_t { return fail_with(e); };
  testing::FileTableScope seam(file_calls_over(calls));
  open_binary("DATA.fil", 1);
  EXPECT_EQ(raised_error([] { write_at(1, 1, {9, 9, 9, 9}); }), GetParam().write);
  EXPECT_EQ(dir_.read_file("DATA.fil"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_P(ErrnoErrorsTest, Close) {
  const int e = GetParam().errno_value;
  PosixCalls calls = posix_system_calls();
  calls.close = [e](int fd) {
    ::close(fd);
    return fail_with(e);
  };
  testing::FileTableScope seam(file_calls_over(calls));
  open_binary("DATA.fil", 1);
  EXPECT_EQ(raised_error([] { close_all(); }), GetParam().close);
  EXPECT_FALSE(is_open(1));
}

INSTANTIATE_TEST_SUITE_P(Errno, ErrnoErrorsTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& case_info) {
                           return std::string(case_info.param.name);
                         });

TEST(ErrnoErrorTableTest, EveryRowOfTheTableIsCheckedAbove) {
  for (const ErrnoErrors& row : system_error_rows()) {
    const bool checked = std::any_of(std::begin(kRows), std::end(kRows),
                                     [&](const Row& r) { return r.errno_value == row.code; });
    EXPECT_TRUE(checked) << "errno " << row.code << " (" << std::strerror(row.code) << ")";
  }
}

// An interrupted call is made again; it is no failure.
TEST(InterruptedCallTest, IsRepeated) {
  TempDir dir;
  dir.write_file("DATA.fil", {1, 2, 3, 4});
  PosixCalls calls = posix_system_calls();
  int interrupts = 0;
  auto interrupt_once = [&interrupts](bool& done) {
    if (done) return false;
    done = true;
    ++interrupts;
    errno = EINTR;
    return true;
  };
  bool open_done = false, read_done = false, write_done = false, close_done = false;
  calls.open = [&](const char* path, int flags, mode_t mode) {
    return interrupt_once(open_done) ? -1 : ::open(path, flags, mode);
  };
  calls.pread = [&](int fd, void* buffer, std::size_t count, off_t offset) -> ssize_t {
    return interrupt_once(read_done) ? -1 : ::pread(fd, buffer, count, offset);
  };
  calls.pwrite = [&](int fd, const void* buffer, std::size_t count, off_t offset) -> ssize_t {
    return interrupt_once(write_done) ? -1 : ::pwrite(fd, buffer, count, offset);
  };
  calls.close = [&](int fd) {
    ::close(fd);  // the handle is released even when close reports EINTR
    return interrupt_once(close_done) ? -1 : 0;
  };
  testing::FileTableScope seam(file_calls_over(calls));
  open_binary("DATA.fil", 1);
  EXPECT_EQ(read_at(1, 1, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  write_at(1, 2, {7});
  close_all();
  EXPECT_EQ(interrupts, 4);
  EXPECT_FALSE(is_open(1));
  EXPECT_EQ(dir.read_file("DATA.fil"), (std::vector<std::uint8_t>{1, 7, 3, 4}));
}

}  // namespace
}  // namespace addon
