#include "platform/windows/win32_errors.h"

#include <windows.h>

#include <array>

#include "errors/message_table.h"

namespace addon {
namespace {

using namespace error;

constexpr int kAccess = kPathFileAccessError;   // 75
constexpr int kDenied = kPermissionDenied;      // 70
constexpr int kIo = kDeviceIoError;             // 57
constexpr int kFull = kDiskFull;                // 61
constexpr int kNoEntryRoom = kTooManyFiles;     // 67
constexpr int kNoPath = kPathNotFound;          // 76
constexpr int kNoDevice = kDeviceUnavailable;   // 68
constexpr int kNotReady = kDiskNotReady;        // 71
constexpr int kMedia = kDiskMediaError;         // 72
constexpr int kFault = kDeviceFault;            // 25
constexpr int kBadName = kBadFileNameOrNumber;  // 52

// Not named by every SDK's headers.
constexpr unsigned long kDiskQuotaExceeded = 1295;

// Every operation gives the same number.
constexpr Win32Errors all(unsigned long code, int number, bool refusal = false) {
  return same_for_every_operation(static_cast<SystemError>(code), number, refusal);
}

// Columns: code, open, create, read, write, close, retried with less access
// (and, for the sharing rows, a sharing conflict).
constexpr auto kTable = std::to_array<Win32Errors>({
    // Access refused by the file's or the folder's permissions, or by the
    // handle (a write to a file that only opened read-only).
    all(ERROR_ACCESS_DENIED, kAccess, true),
    all(ERROR_NETWORK_ACCESS_DENIED, kAccess, true),
    all(ERROR_INVALID_HANDLE, kAccess),
    // Another program holds the file without sharing it, or has locked the
    // bytes (the game holding TPN.fil open). An open so refused tries less
    // access, which the holder may share (a game reading its data shares
    // reading).
    sharing_conflict_row(ERROR_SHARING_VIOLATION),
    sharing_conflict_row(ERROR_LOCK_VIOLATION),
    // A write-protected medium: it still opens read-only through the
    // fall-back, and its first write fails with 70, not 75.
    all(ERROR_WRITE_PROTECT, kDenied, true),
    // A folder part of the path that does not exist. (A missing file itself
    // never reaches this table: it is created.)
    {ERROR_PATH_NOT_FOUND, kNoPath, kNoPath, kIo, kIo, kAccess, false},
    {ERROR_DIRECTORY, kNoPath, kNoPath, kIo, kIo, kAccess, false},
    // No room: a full disk for data, no room for a new entry for a create;
    // a close that fails is an access error, as for any other reason.
    {ERROR_DISK_FULL, kAccess, kNoEntryRoom, kIo, kFull, kAccess, false},
    {ERROR_HANDLE_DISK_FULL, kAccess, kNoEntryRoom, kIo, kFull, kAccess, false},
    {kDiskQuotaExceeded, kAccess, kNoEntryRoom, kIo, kFull, kAccess, false},
    // No more files allowed open.
    all(ERROR_TOO_MANY_OPEN_FILES, kAccess),
    // The drive or the medium.
    all(ERROR_NOT_READY, kNotReady),
    all(ERROR_NO_MEDIA_IN_DRIVE, kNotReady),
    all(ERROR_CRC, kMedia),
    all(ERROR_SECTOR_NOT_FOUND, kMedia),
    all(ERROR_SEEK, kMedia),
    all(ERROR_NOT_DOS_DISK, kMedia),
    all(ERROR_UNRECOGNIZED_MEDIA, kMedia),
    all(ERROR_WRITE_FAULT, kFault),
    all(ERROR_GEN_FAILURE, kFault),
    all(ERROR_READ_FAULT, kIo),
    all(ERROR_IO_DEVICE, kIo),
    // Names that cannot be a file's.
    all(ERROR_INVALID_NAME, kBadName),
    all(ERROR_BAD_PATHNAME, kBadName),
    all(ERROR_FILENAME_EXCED_RANGE, kBadName),
    // A drive or a network path that cannot be reached.
    all(ERROR_INVALID_DRIVE, kNoDevice),
    all(ERROR_DEV_NOT_EXIST, kNoDevice),
    all(ERROR_BAD_NETPATH, kNoDevice),
    all(ERROR_BAD_NET_NAME, kNoDevice),
    all(ERROR_NETNAME_DELETED, kNoDevice),
    all(ERROR_REM_NOT_LIST, kNoDevice),
    all(ERROR_NETWORK_UNREACHABLE, kNoDevice),
    all(ERROR_HOST_UNREACHABLE, kNoDevice),
    all(ERROR_UNEXP_NET_ERR, kNoDevice),
});

// Everything else: an open, create or close that fails for a reason of its
// own is an access error; a read or write that fails is a device failure.
constexpr Win32Errors kFallback{0, kAccess, kAccess, kIo, kIo, kAccess, false};

}  // namespace

std::span<const SystemErrorRow> system_error_rows() { return kTable; }
const SystemErrorRow& system_error_fallback() { return kFallback; }

bool is_missing_file(SystemError code) { return code == ERROR_FILE_NOT_FOUND; }
bool is_existing_file(SystemError code) {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}
// Windows refuses a transfer that the handle was not opened for as access
// denied.
bool is_handle_refusal(SystemError code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_INVALID_HANDLE;
}

}  // namespace addon
