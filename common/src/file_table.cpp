// The FileTable and the four file operations. Every read and write is one
// positioned call (pread/pwrite) straight to the operating system: there is
// no buffer, no cache and no file offset kept between calls.
#include "addon/file_table.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include "addon/errno_errors.h"
#include "addon/file_system_calls.h"
#include "addon/message_table.h"
#include "addon/program_end.h"

namespace addon {
namespace {

constexpr int kHighestFileNumber = 255;

struct OpenFile {
  int fd = -1;  // -1: the number is free
  Access access = Access::kReadWrite;
  // Why the open had to take less access (0 when it got read-write). A
  // read or write that the handle does not allow fails for this reason:
  // a write to a file on a write-protected medium is error 70, a write to
  // a file that the user may not write is error 75.
  int refusal_errno = 0;
};

// One entry per file number 1 to 255, at index number - 1.
std::array<OpenFile, kHighestFileNumber> file_table;

bool is_valid_number(int file_number) { return file_number >= 1 && file_number <= kHighestFileNumber; }

OpenFile* find_open(int file_number) {
  if (!is_valid_number(file_number)) return nullptr;
  OpenFile& entry = file_table[static_cast<std::size_t>(file_number - 1)];
  return entry.fd >= 0 ? &entry : nullptr;
}

// No controlling terminal is taken over and no handle leaks into programs
// started later; no lock and no exclusive use are asked for.
constexpr int kCommonOpenFlags = O_CLOEXEC | O_NOCTTY;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

int open_retrying(const std::string& path, int flags, mode_t mode) {
  const FileSystemCalls& calls = file_system_calls();
  int fd;
  do {
    fd = calls.open(path.c_str(), flags | kCommonOpenFlags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

struct OpenResult {
  int fd = -1;
  int errno_value = 0;  // why the last attempt failed
  Access access = Access::kReadWrite;
};

// Read-write, else write-only, else read-only: each weaker mode is tried
// only when the stronger one was refused for lack of access.
OpenResult open_with_fallback(const std::string& path) {
  struct Mode {
    int flags;
    Access access;
  };
  static constexpr std::array<Mode, 3> kModes{{
      {O_RDWR, Access::kReadWrite},
      {O_WRONLY, Access::kWriteOnly},
      {O_RDONLY, Access::kReadOnly},
  }};
  OpenResult result;
  for (const Mode& mode : kModes) {
    result.fd = open_retrying(path, mode.flags, 0);
    if (result.fd >= 0) {
      result.access = mode.access;
      if (mode.access == Access::kReadWrite) result.errno_value = 0;
      return result;
    }
    result.errno_value = errno;
    if (!is_access_refusal(result.errno_value)) break;
  }
  return result;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// The path of a directory entry that matches the last part of path without
// regard to ASCII letter case. Only the last part is matched this way; a
// directory part is taken as it is written. Of several matching entries the
// one whose name sorts first byte by byte is taken, so that the choice does
// not depend on the order in which the directory lists its entries.
std::optional<std::string> find_ignoring_case(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string wanted = path.substr(prefix.size());
  if (wanted.empty()) return std::nullopt;
  const std::string directory = prefix.empty() ? std::string(".") : prefix;

  std::optional<std::string> best;
  // A directory that cannot be listed has no match; what is wrong with it
  // shows when the file is created there.
  file_system_calls().scan_directory(directory.c_str(), [&](const char* entry) {
    const std::string_view name(entry);
    if (equal_ignoring_ascii_case(name, wanted) && (!best || name < *best)) best = std::string(name);
  });
  if (!best) return std::nullopt;
  return prefix + *best;
}

// Creates a missing file empty, under the name asked for.
void create_empty(const std::string& path, CallSite where) {
  const int fd = open_retrying(path, O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
  if (fd < 0) {
    const int errno_value = errno;
    // Someone else made it in the meantime: it exists now, which is all
    // that is needed.
    if (errno_value == EEXIST) return;
    raise_error(error_for_errno(FileOperation::kCreate, errno_value), where);
  }
  if (file_system_calls().close(fd) != 0 && errno != EINTR) {
    raise_error(error_for_errno(FileOperation::kClose, errno), where);
  }
}

// Closes a handle that is being given up because of another failure; the
// failure already reported wins over anything the close might say.
void close_quietly(int fd) { file_system_calls().close(fd); }

// The errno that a failed read or write stands for: a handle without the
// access asked for fails for the reason its open was refused that access.
int transfer_errno(const OpenFile& file, int errno_value) {
  return errno_value == EBADF && file.refusal_errno != 0 ? file.refusal_errno : errno_value;
}

}  // namespace

void open_binary(std::string_view name, int file_number, CallSite where) {
  if (name.empty() || name.find('\0') != std::string_view::npos || !is_valid_number(file_number)) {
    raise_error(error::kBadFileNameOrNumber, where);
  }
  if (find_open(file_number) != nullptr) raise_error(error::kFileAlreadyOpen, where);

  // The exact name first: an existing file so named costs one call and no
  // directory scan.
  std::string path(name);
  OpenResult opened = open_with_fallback(path);
  if (opened.fd < 0 && opened.errno_value == ENOENT) {
    if (std::optional<std::string> match = find_ignoring_case(path)) {
      path = *match;
    } else {
      create_empty(path, where);
    }
    opened = open_with_fallback(path);
  }
  if (opened.fd < 0) raise_error(error_for_errno(FileOperation::kOpen, opened.errno_value), where);

  // A directory may open read-only; it is no file to read bytes from.
  struct stat status {};
  if (file_system_calls().fstat(opened.fd, &status) != 0) {
    const int errno_value = errno;
    close_quietly(opened.fd);
    raise_error(error_for_errno(FileOperation::kOpen, errno_value), where);
  }
  if (S_ISDIR(status.st_mode)) {
    close_quietly(opened.fd);
    raise_error(error_for_errno(FileOperation::kOpen, EISDIR), where);
  }

  file_table[static_cast<std::size_t>(file_number - 1)] = OpenFile{opened.fd, opened.access, opened.errno_value};
}

Bytes read_at(int file_number, std::int32_t position, std::size_t count, CallSite where) {
  if (position < 1) raise_error(error::kBadRecordNumber, where);
  const OpenFile* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber, where);

  Bytes bytes(count, 0);
  if (count == 0) return bytes;
  const off_t offset = static_cast<off_t>(position) - 1;
  ssize_t got;
  do {
    got = file_system_calls().pread(file->fd, bytes.data(), count, offset);
  } while (got < 0 && errno == EINTR);
  if (got < 0) raise_error(error_for_errno(FileOperation::kRead, transfer_errno(*file, errno)), where);
  // Whatever lies past the end of the file reads as zero bytes.
  for (std::size_t i = static_cast<std::size_t>(got); i < count; ++i) bytes[i] = 0;
  return bytes;
}

void write_at(int file_number, std::int32_t position, const Bytes& bytes, CallSite where) {
  if (position < 1) raise_error(error::kBadRecordNumber, where);
  OpenFile* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber, where);
  if (bytes.empty()) return;

  const off_t offset = static_cast<off_t>(position) - 1;
  ssize_t put;
  do {
    put = file_system_calls().pwrite(file->fd, bytes.data(), bytes.size(), offset);
  } while (put < 0 && errno == EINTR);
  if (put >= 0 && static_cast<std::size_t>(put) == bytes.size()) return;

  // Fewer bytes than asked means the medium is full. A full medium gives up
  // the file before the report; the bytes that were written stay.
  const int error_number =
      put < 0 ? error_for_errno(FileOperation::kWrite, transfer_errno(*file, errno)) : error::kDiskFull;
  if (error_number == error::kDiskFull) {
    const int fd = file->fd;
    *file = OpenFile{};
    close_quietly(fd);
  }
  raise_error(error_number, where);
}

void close_all(CallSite where) {
  // Every entry leaves the table, also one whose close fails; the first
  // failure is reported once all are closed.
  int failed_errno = 0;
  for (OpenFile& entry : file_table) {
    if (entry.fd < 0) continue;
    const int fd = entry.fd;
    entry = OpenFile{};
    // After EINTR the handle is released all the same, and nothing is
    // buffered that could have been lost.
    if (file_system_calls().close(fd) != 0 && errno != EINTR && failed_errno == 0) failed_errno = errno;
  }
  if (failed_errno != 0) raise_error(error_for_errno(FileOperation::kClose, failed_errno), where);
}

bool is_open(int file_number) { return find_open(file_number) != nullptr; }

Access granted_access(int file_number) {
  const OpenFile* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber);
  return file->access;
}

}  // namespace addon
