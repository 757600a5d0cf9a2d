// The file calls of a POSIX system. The file layer's call set is built over
// a set of the raw system calls, so that tests can make any of them fail
// with any errno and see how the platform and the file layer take it.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

#include "platform/file_calls.h"

namespace addon {

// The raw calls, with the POSIX contract: -1 (nullptr for the directory
// calls) with errno set on failure.
struct PosixCalls {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, void* buffer, std::size_t count, off_t offset)> pread;
  std::function<ssize_t(int fd, const void* buffer, std::size_t count, off_t offset)> pwrite;
  // fdatasync, or fsync where the system has no fdatasync.
  std::function<int(int fd)> fdatasync;
  std::function<int(int fd)> close;
  std::function<int(int fd, struct stat* status)> fstat;
  std::function<int(const char* path, struct stat* status)> stat;
  // A directory's listing: readdir gives nullptr at the end, and nullptr
  // with errno set when the listing fails part-way.
  std::function<DIR*(const char* directory)> opendir;
  std::function<dirent*(DIR* stream)> readdir;
  std::function<int(DIR* stream)> closedir;
};

// The calls of the system itself.
const PosixCalls& posix_system_calls();

// The file layer's call set over the given raw calls (copied).
FileSystemCalls file_calls_over(PosixCalls raw);

}  // namespace addon
