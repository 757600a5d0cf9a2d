#include "platform/posix/errno_errors.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "errors/message_table.h"

namespace addon {
namespace {

using namespace error;

constexpr int kAccess = kPathFileAccessError;  // 75
constexpr int kDenied = kPermissionDenied;     // 70
constexpr int kIo = kDeviceIoError;            // 57
constexpr int kFull = kDiskFull;               // 61
constexpr int kNoEntryRoom = kTooManyFiles;    // 67
constexpr int kNoPath = kPathNotFound;         // 76
constexpr int kNoDevice = kDeviceUnavailable;  // 68

// Columns: errno, open, create, read, write, close, retried with less access.
constexpr auto kTable = std::to_array<ErrnoErrors>({
  // Access refused by the file's or the directory's permissions.
  {EACCES, kAccess, kAccess, kAccess, kAccess, kAccess, true},
      {EPERM, kAccess, kAccess, kAccess, kAccess, kAccess, true},
      // A write-protected medium. It still opens read-only through the
      // fall-back, and its first write fails with 70, not 75.
      {EROFS, kDenied, kDenied, kDenied, kDenied, kDenied, true},
      // A directory part of the path that does not exist or is no directory.
      // (A missing file itself never reaches this table: it is created.)
      {ENOENT, kNoPath, kNoPath, kIo, kIo, kAccess, false},
      {ENOTDIR, kNoPath, kNoPath, kIo, kIo, kAccess, false},
      // No room: a full disk for data, no room for a new entry for a create.
      {ENOSPC, kAccess, kNoEntryRoom, kIo, kFull, kFull, false},
      {EDQUOT, kAccess, kNoEntryRoom, kIo, kFull, kFull, false},
      {EFBIG, kAccess, kAccess, kIo, kFull, kAccess, false},
      // Input/output failures of the device.
      {EIO, kIo, kIo, kIo, kIo, kIo, false},
      // A name that denotes a directory.
      {EISDIR, kAccess, kAccess, kAccess, kAccess, kAccess, false},
      // No more files allowed open, in the process or in the system.
      {EMFILE, kAccess, kAccess, kAccess, kAccess, kAccess, false},
      {ENFILE, kAccess, kAccess, kAccess, kAccess, kAccess, false},
      // An access that the file was not opened for (a write to a file that
      // only opened read-only).
      {EBADF, kAccess, kAccess, kAccess, kAccess, kAccess, false},
      // Sharing and lock conflicts with another program.
      {ETXTBSY, kDenied, kDenied, kDenied, kDenied, kDenied, false},
      {EAGAIN, kDenied, kDenied, kDenied, kDenied, kDenied, false},
#if EWOULDBLOCK != EAGAIN
      {EWOULDBLOCK, kDenied, kDenied, kDenied, kDenied, kDenied, false},
#endif
      {EBUSY, kDenied, kDenied, kDenied, kDenied, kDenied, false},
      // A device that does not exist.
      {ENXIO, kNoDevice, kNoDevice, kNoDevice, kNoDevice, kNoDevice, false},
      {ENODEV, kNoDevice, kNoDevice, kNoDevice, kNoDevice, kNoDevice, false},
#ifdef ENOMEDIUM
      // A drive with no medium in it is not ready; a medium of the wrong kind
      // cannot be read.
      {ENOMEDIUM, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, false},
#endif
#ifdef EMEDIUMTYPE
      {EMEDIUMTYPE,
       kDiskMediaError,
       kDiskMediaError,
       kDiskMediaError,
       kDiskMediaError,
       kDiskMediaError,
       false},
#endif
});

// Everything else: an open or close that fails for a reason of its own is
// an access error; a read or write that fails is a device failure.
constexpr ErrnoErrors kFallback{0, kAccess, kAccess, kIo, kIo, kAccess, false};

const ErrnoErrors& row_for(int errno_value) {
  const auto* row = std::find_if(kTable.begin(), kTable.end(), [errno_value](const ErrnoErrors& r) {
    return r.errno_value == errno_value;
  });
  return row == kTable.end() ? kFallback : *row;
}

}  // namespace

int error_number_for(FileOperation operation, SystemError errno_value) {
  const ErrnoErrors& row = row_for(errno_value);
  switch (operation) {
    case FileOperation::kOpen: return row.open;
    case FileOperation::kCreate: return row.create;
    case FileOperation::kRead: return row.read;
    case FileOperation::kWrite: return row.write;
    case FileOperation::kClose: return row.close;
  }
  return kFallback.open;
}

bool is_access_refusal(SystemError errno_value) { return row_for(errno_value).access_refusal; }
bool is_missing_file(SystemError errno_value) { return errno_value == ENOENT; }
bool is_existing_file(SystemError errno_value) { return errno_value == EEXIST; }
bool is_handle_refusal(SystemError errno_value) { return errno_value == EBADF; }

std::span<const ErrnoErrors> errno_error_table() { return kTable; }

}  // namespace addon
