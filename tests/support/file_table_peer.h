// The tests' look at a table's entries: whether a file number is open, and
// with which access. No program asks either.
#pragma once

#include "errors/message_table.h"
#include "errors/program_end.h"
#include "files/file_operations.h"
#include "files/file_table.h"

namespace addon {

class FileTablePeer {
 public:
  static bool is_open(const FileTable& table, int file_number) {
    return table.find_open(file_number) != nullptr;
  }
  // A number that is not open ends as the file operations do.
  static Access granted_access(const FileTable& table, int file_number) {
    const FileTable::Entry* file = table.find_open(file_number);
    if (file == nullptr) raise_error(error::kBadFileNameOrNumber);
    return file->access;
  }
};

namespace testing {

// The same on the installed table.
inline bool is_open(int file_number) {
  return FileTablePeer::is_open(installed_file_table(), file_number);
}
inline Access granted_access(int file_number) {
  return FileTablePeer::granted_access(installed_file_table(), file_number);
}

}  // namespace testing
}  // namespace addon
