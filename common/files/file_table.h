// Binary file access by small file numbers at 1-based byte positions.
// Nothing is buffered: every read and write is one positioned system call.
// Every failure is thrown as a failure end (raise_error) with its error
// number, where it happens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "errors/call_site.h"
#include "platform/file_calls.h"

namespace addon {

using Bytes = std::vector<std::uint8_t>;

// The table of open files of one program run, at most one per file number
// 1 to 255, with what it needs to reach them: the file calls it uses and
// the matches of folder listings it keeps. The program run makes one for
// the whole run; whatever is still open when it goes is closed quietly.
class FileTable {
 public:
  static constexpr int kHighestFileNumber = 255;

  explicit FileTable(FileSystemCalls calls = system_file_calls());
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  void open(std::string_view name, int file_number, CallSite where);
  Bytes read_at(int file_number, std::int32_t position, std::size_t count, CallSite where);
  void write_at(int file_number, std::int32_t position, const Bytes& bytes, CallSite where);
  void flush(int file_number, CallSite where);
  void close_all(CallSite where);

  bool is_open(int file_number) const;
  Access granted_access(int file_number) const;
  int open_count() const;

  const FileSystemCalls& calls() const { return calls_; }

  struct Entry {
    FileHandle handle = kNoFile;  // kNoFile: the number is free
    Access access = Access::kReadWrite;
    // Why the open had to take less access (0 when it got read-write). A
    // read or write that the handle does not allow fails for this reason:
    // a write to a file on a write-protected medium is error 70, a write to
    // a file that the user may not write is error 75.
    SystemError refusal = 0;
  };
  // The names that the last listings of one directory matched, kept while
  // the directory's stamp stays the same.
  struct ListingAnswers {
    std::string directory;
    DirectoryStamp stamp;
    std::map<std::string, std::string> by_folded_name;
  };

 private:
  Entry* find_open(int file_number);
  const Entry* find_open(int file_number) const;

  FileSystemCalls calls_;
  // One entry per file number, at index number - 1.
  std::array<Entry, kHighestFileNumber> entries_{};
  ListingAnswers listing_answers_;
};

// The table the file operations below act on: the one installed for the
// program run (run/run_context.h) or the scripting form's run
// (run/script_run.h). A call outside a run is a programming error and
// throws std::logic_error, as a console operation does.
FileTable& installed_file_table();

// Installs a table for the lifetime of the object, and the one installed
// before again afterwards.
class FileTableInstallation {
 public:
  explicit FileTableInstallation(FileTable& table);
  ~FileTableInstallation();
  FileTableInstallation(const FileTableInstallation&) = delete;
  FileTableInstallation& operator=(const FileTableInstallation&) = delete;

 private:
  FileTable* previous_;
};

// The file operations the programs call, on the installed table.

// Opens the named file (letter case does not matter) under the number,
// creating it empty when it is missing; falls back from read-write to
// write-only to read-only when access is refused.
void open_binary(std::string_view name, int file_number, CallSite where = CallSite::current());
// Exactly count bytes from position on; zero bytes past the end of the file.
Bytes read_at(int file_number, std::int32_t position, std::size_t count,
              CallSite where = CallSite::current());
// Writes all bytes, the first at position.
void write_at(int file_number, std::int32_t position, const Bytes& bytes,
              CallSite where = CallSite::current());
// Waits until what was written to the file is stored on its device: the
// last step of a change, after its writes. A device that cannot store it
// ends the program as a failed write does, and the file leaves the table.
void flush_file(int file_number, CallSite where = CallSite::current());
// Closes every open file; nothing when none is open.
void close_all(CallSite where = CallSite::current());

// Whether a file number is open, and with which access (for tests).
bool is_open(int file_number);
Access granted_access(int file_number);

}  // namespace addon
