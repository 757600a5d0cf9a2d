#include "counting_file_calls.h"

namespace addon::testing {

FileSystemCalls counting_file_calls(FileCallCounts& counts) {
  const FileSystemCalls& real = posix_file_system_calls();
  FileSystemCalls calls;
  calls.open = [&counts, &real](const char* path, int flags, mode_t mode) {
    ++counts.opens;
    return real.open(path, flags, mode);
  };
  calls.pread = [&counts, &real](int fd, void* buffer, std::size_t count, off_t offset) {
    ++counts.preads;
    return real.pread(fd, buffer, count, offset);
  };
  calls.pwrite = [&counts, &real](int fd, const void* buffer, std::size_t count, off_t offset) {
    ++counts.pwrites;
    return real.pwrite(fd, buffer, count, offset);
  };
  calls.close = [&counts, &real](int fd) {
    ++counts.closes;
    return real.close(fd);
  };
  calls.fstat = [&counts, &real](int fd, struct stat* status) {
    ++counts.fstats;
    return real.fstat(fd, status);
  };
  calls.scan_directory = [&counts, &real](const char* directory, const std::function<void(const char*)>& visit) {
    ++counts.scans;
    return real.scan_directory(directory, visit);
  };
  return calls;
}

}  // namespace addon::testing
