// The file operations the programs call, by small file numbers at 1-based
// byte positions, on the table of open files installed for the run
// (files/file_table.h). Nothing is buffered: every read and write is one
// positioned system call. Every failure is thrown as a failure end
// (raise_error) with its error number, where it happens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "errors/call_site.h"
#include "files/file_bytes.h"

namespace addon {

class FileTable;

// The table the file operations act on: the one installed for the program
// run (run/run_context.h) or the scripting form's run (run/script_run.h).
// A call outside a run is a programming error and throws std::logic_error,
// as a console operation does.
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

}  // namespace addon
