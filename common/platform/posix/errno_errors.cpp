#include "platform/posix/errno_errors.h"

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

constexpr ErrnoErrors all(int errno_value, int number, bool refusal = false) {
  return same_for_every_operation(errno_value, number, refusal);
}

// Columns: errno, open, create, read, write, close, retried with less access
// (and, for the sharing rows, a sharing conflict).
// (Kept by hand: the formatter cannot lay out a list with #if inside.)
// clang-format off
constexpr auto kTable = std::to_array<ErrnoErrors>({
    // Access refused by the file's or the directory's permissions.
    all(EACCES, kAccess, true),
    all(EPERM, kAccess, true),
    // A write-protected medium. It still opens read-only through the
    // fall-back, and its first write fails with 70, not 75.
    all(EROFS, kDenied, true),
    // A directory part of the path that does not exist or is no directory.
    // (A missing file itself never reaches this table: it is created.)
    {ENOENT, kNoPath, kNoPath, kIo, kIo, kAccess, false},
    {ENOTDIR, kNoPath, kNoPath, kIo, kIo, kAccess, false},
    // No room: a full disk for data, no room for a new entry for a create.
    // A close that fails is an access error whatever the reason (a
    // network file system reports the data it could not store at the
    // close): only a write that stores fewer bytes is a full disk.
    {ENOSPC, kAccess, kNoEntryRoom, kIo, kFull, kAccess, false},
    {EDQUOT, kAccess, kNoEntryRoom, kIo, kFull, kAccess, false},
    {EFBIG, kAccess, kAccess, kIo, kFull, kAccess, false},
    // Input/output failures of the device.
    all(EIO, kIo),
    // A name that denotes a directory.
    all(EISDIR, kAccess),
    // No more files allowed open, in the process or in the system.
    all(EMFILE, kAccess),
    all(ENFILE, kAccess),
    // An access that the file was not opened for (a write to a file that
    // only opened read-only).
    all(EBADF, kAccess),
    // Sharing and lock conflicts with another program (a program running
    // from the file, a lease, a busy device). An open so refused tries less
    // access, which the other program may leave free.
    sharing_conflict_row(ETXTBSY),
    sharing_conflict_row(EAGAIN),
#if EWOULDBLOCK != EAGAIN
    sharing_conflict_row(EWOULDBLOCK),
#endif
    sharing_conflict_row(EBUSY),
    // A device that does not exist.
    all(ENXIO, kNoDevice),
    all(ENODEV, kNoDevice),
#ifdef ENOMEDIUM
    // A drive with no medium in it is not ready; a medium of the wrong kind
    // cannot be read.
    all(ENOMEDIUM, kDiskNotReady),
#endif
#ifdef EMEDIUMTYPE
    all(EMEDIUMTYPE, kDiskMediaError),
#endif
});
// clang-format on

// Everything else: an open or close that fails for a reason of its own is
// an access error; a read or write that fails is a device failure.
constexpr ErrnoErrors kFallback{0, kAccess, kAccess, kIo, kIo, kAccess, false};

}  // namespace

std::span<const SystemErrorRow> system_error_rows() { return kTable; }
const SystemErrorRow& system_error_fallback() { return kFallback; }

bool is_missing_file(SystemError errno_value) { return errno_value == ENOENT; }
bool is_existing_file(SystemError errno_value) { return errno_value == EEXIST; }
bool is_handle_refusal(SystemError errno_value) { return errno_value == EBADF; }

}  // namespace addon
