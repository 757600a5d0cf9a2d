// The operating-system calls that the file layer makes, in the project's
// own types, gathered in one replaceable set so that tests can make any
// call fail with any of the system's error codes. Each platform provides
// the real set; retrying an interrupted call is the platform's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace addon {

// An open file as the operating system names it (a descriptor, a handle).
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// The system's own code for why a call failed (errno, GetLastError());
// 0 when nothing failed.
using SystemError = int;

// The access a file is opened with.
enum class Access { kReadWrite, kWriteOnly, kReadOnly };

// What an opened name turned out to be: kOther is a device, a FIFO or a
// socket.
enum class FileKind { kRegular, kDirectory, kOther };

// What a directory looks like from outside: while its stamp stays the
// same, so does the list of its entries, as far as the file system tells.
// `settled`: its last change lies far enough back that any further change
// gives another stamp (file times have a coarse clock: up to 10 ms, 2 s on
// FAT), so a listing may be kept for as long as the stamp stays. Some file
// systems keep stamps that do not follow their directories at all, so a
// kept listing is only ever a hint.
struct DirectoryStamp {
  std::int64_t parts[4] = {0, 0, 0, 0};
  bool settled = false;
  friend bool operator==(const DirectoryStamp& a, const DirectoryStamp& b) {
    for (int i = 0; i < 4; ++i) {
      if (a.parts[i] != b.parts[i]) return false;
    }
    return true;
  }
};

struct FileSystemCalls {
  // Opens an existing file without waiting (a FIFO with no writer, a
  // device that is slow to answer); kNoFile, with error set, on failure.
  std::function<FileHandle(const std::string& path, Access access, SystemError& error)> open;
  // Creates a missing file empty and closes it again; fails when the name
  // exists. Returns 0 or the failure's code.
  std::function<SystemError(const std::string& path)> create;
  // Reads or writes up to count bytes at a 0-based offset: the number of
  // bytes moved (a read gives fewer at the end of the file), or -1 with
  // error set.
  std::function<std::int64_t(FileHandle file, void* buffer, std::size_t count, std::int64_t offset,
                             SystemError& error)>
      read_at;
  std::function<std::int64_t(FileHandle file, const void* buffer, std::size_t count,
                             std::int64_t offset, SystemError& error)>
      write_at;
  // Waits until the data written through the handle is stored on the
  // device; returns 0 or the failure's code (a device that cannot store
  // what it took). A set without it flushes nothing.
  std::function<SystemError(FileHandle file)> flush;
  // Releases the handle whatever happens; returns 0 or the failure's code.
  std::function<SystemError(FileHandle file)> close;
  // What kind of file an open handle is; returns 0 or the failure's code.
  std::function<SystemError(FileHandle file, FileKind& kind)> kind;
  // The stamp of a directory; returns 0 or the failure's code. A set
  // without it lists the directory at every lookup.
  std::function<SystemError(const std::string& directory, DirectoryStamp& stamp)> directory_stamp;
  // Calls visit with the name of every entry of a directory. Returns 0, or
  // the code of a directory that could not be listed or whose listing
  // failed part-way (visit may then have seen some of the names, and a
  // listing made again after an interruption may show a name twice).
  std::function<SystemError(const std::string& directory,
                            const std::function<void(std::string_view name)>& visit)>
      scan_directory;
};

// The calls of the operating system itself.
const FileSystemCalls& system_file_calls();

}  // namespace addon
