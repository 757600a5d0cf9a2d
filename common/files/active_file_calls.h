// The set of file calls in use by the active file table (files/file_table.h):
// the system's own, or a set that a test puts in its place to make any
// call fail.
#pragma once

#include "platform/file_calls.h"

namespace addon {

// The set the active file table uses.
const FileSystemCalls& active_file_calls();

// Puts another set in use in the active file table for the lifetime of the
// object (for tests), and the previous one back afterwards. A program run
// started meanwhile takes the set in use when it starts.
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
