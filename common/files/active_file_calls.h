// The set of file calls in use by the file layer: the system's own, or a
// set that a test puts in its place to make any call fail.
#pragma once

#include "platform/file_calls.h"

namespace addon {

// The set in use by the file layer.
const FileSystemCalls& active_file_calls();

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
