/*
 * Routes file operations through one replaceable set of calls. The POSIX set is built once and
 * stays constant; a second, changeable set starts as its copy and is what callers get. A
 * ScopedFileSystemCalls swaps its own set in and puts the former one back when destroyed, so
 * nested scopes must end in reverse order.
 */
#include "addon/file_system_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace addon {
namespace {

// Returns 0, or the errno of a failed opendir. A name is valid only during its visit, since the
// next readdir may overwrite it: a visitor must copy what it keeps.
int scan_posix_directory(const char* directory, const std::function<void(const char*)>& visit) {
  DIR* stream = ::opendir(directory);
  if (stream == nullptr) return errno;
  // readdir gives nullptr both at the end and on a failure; a failure
  // part-way only means that the remaining names are not seen.
  while (const dirent* entry = ::readdir(stream)) visit(entry->d_name);
  ::closedir(stream);
  return 0;
}

FileSystemCalls make_posix_calls() {
  FileSystemCalls calls;
  calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
  calls.pread = [](int fd, void* buffer, std::size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
  };
  calls.pwrite = [](int fd, const void* buffer, std::size_t count, off_t offset) {
    return ::pwrite(fd, buffer, count, offset);
  };
  calls.close = [](int fd) { return ::close(fd); };
  calls.fstat = [](int fd, struct stat* status) { return ::fstat(fd, status); };
  calls.scan_directory = scan_posix_directory;
  return calls;
}

// Built on first use, so the set is ready however early a caller asks for it.
FileSystemCalls& active_calls() {
  static FileSystemCalls calls = posix_file_system_calls();
  return calls;
}

}  // namespace

const FileSystemCalls& posix_file_system_calls() {
  static const FileSystemCalls calls = make_posix_calls();
  return calls;
}

const FileSystemCalls& file_system_calls() { return active_calls(); }

ScopedFileSystemCalls::ScopedFileSystemCalls(FileSystemCalls calls)
    : previous_(std::exchange(active_calls(), std::move(calls))) {}

ScopedFileSystemCalls::~ScopedFileSystemCalls() { active_calls() = std::move(previous_); }

}  // namespace addon
