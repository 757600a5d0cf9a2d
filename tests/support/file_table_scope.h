// A table of open files installed for a test's own code, as a program run
// installs its table: the file operations the programs call (open_binary,
// read_at ...) act on it while the scope lives, on the given calls.
#pragma once

#include <utility>

#include "files/file_operations.h"
#include "files/file_table.h"
#include "platform/file_calls.h"

namespace addon::testing {

class FileTableScope {
 public:
  explicit FileTableScope(FileSystemCalls calls = system_file_calls())
      : table_(std::move(calls)), installed_(table_) {}
  FileTableScope(const FileTableScope&) = delete;
  FileTableScope& operator=(const FileTableScope&) = delete;

  FileTable& table() { return table_; }

 private:
  FileTable table_;
  FileTableInstallation installed_;
};

}  // namespace addon::testing
