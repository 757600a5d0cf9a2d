// The table of open files of one run, by file numbers 1 to 255 at 1-based
// byte positions. Nothing is buffered: every read and write is one
// positioned system call. Every failure is thrown as a failure end
// (raise_error) with its error number, where it happens. The programs
// reach the installed table through files/file_operations.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "errors/call_site.h"
#include "files/file_bytes.h"
#include "files/folder_lookup.h"
#include "platform/file_calls.h"

namespace addon {

class FileTablePeer;

// At most one open file per number, with what the table needs to reach
// them: the file calls it uses and the folder lookup with its kept
// listings. The program run makes one for the whole run; whatever is still
// open when it goes is closed quietly.
class FileTable {
 public:
  static constexpr int kHighestFileNumber = 255;

  explicit FileTable(FileSystemCalls calls);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  void open(std::string_view name, int file_number, CallSite where);
  Bytes read_at(int file_number, std::int32_t position, std::size_t count, CallSite where);
  void write_at(int file_number, std::int32_t position, const Bytes& bytes, CallSite where);
  void flush(int file_number, CallSite where);
  void close_all(CallSite where);

  int open_count() const;
  const FileSystemCalls& calls() const { return calls_; }

 private:
  friend class FileTablePeer;  // the tests' look at the entries

  struct Entry {
    FileHandle handle = kNoFile;  // kNoFile: the number is free
    Access access = Access::kReadWrite;
    // Why the open had to take less access (0 when it got read-write). A
    // read or write that the handle does not allow fails for this reason:
    // a write to a file on a write-protected medium is error 70, a write to
    // a file that the user may not write is error 75.
    SystemError refusal = 0;
  };

  Entry* find_open(int file_number);
  const Entry* find_open(int file_number) const;
  // The name's file opened with the strongest access it allows, or the
  // failure that ends the open; the file is created when it is missing.
  Entry open_by_name(std::string_view name, CallSite where);
  // Ends the open, with the handle closed, unless it is a regular file.
  void check_kind(FileHandle handle, CallSite where);
  // Gives up an open file before its failure is reported.
  void drop(Entry& entry);

  FileSystemCalls calls_;
  // One entry per file number, at index number - 1.
  std::array<Entry, kHighestFileNumber> entries_{};
  FolderLookup lookup_;
};

}  // namespace addon
