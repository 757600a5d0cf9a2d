// The operating-system calls that the file layer makes, gathered in one
// replaceable set so that tests can make any call fail with any errno.
// Each call keeps the POSIX contract: -1 (or an errno result for the
// directory scan) with errno set on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

namespace addon {

struct FileSystemCalls {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, void* buffer, std::size_t count, off_t offset)> pread;
  std::function<ssize_t(int fd, const void* buffer, std::size_t count, off_t offset)> pwrite;
  std::function<int(int fd)> close;
  std::function<int(int fd, struct stat* status)> fstat;
  // Calls visit with the name of every entry of a directory. Returns 0, or
  // the errno of a directory that could not be listed.
  std::function<int(const char* directory, const std::function<void(const char* name)>& visit)>
      scan_directory;
};

// The calls of the operating system itself.
const FileSystemCalls& posix_file_system_calls();

// The set in use by the file layer.
const FileSystemCalls& file_system_calls();

// Puts another set in use for the lifetime of the object (for tests), and
// the previous one back afterwards.
class ScopedFileSystemCalls {
 public:
  explicit ScopedFileSystemCalls(FileSystemCalls calls);
  ~ScopedFileSystemCalls();
  ScopedFileSystemCalls(const ScopedFileSystemCalls&) = delete;
  ScopedFileSystemCalls& operator=(const ScopedFileSystemCalls&) = delete;

 private:
  FileSystemCalls previous_;
};

}  // namespace addon
