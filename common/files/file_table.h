// Binary file access by small file numbers at 1-based byte positions.
// Nothing is buffered: every read and write is one positioned system call.
// Every failure ends the program through raise_error with its error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errors/call_site.h"
#include "platform/file_calls.h"

namespace addon {

using Bytes = std::vector<std::uint8_t>;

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
// Closes every open file; nothing when none is open.
void close_all(CallSite where = CallSite::current());

// Whether a file number is open, and with which access (for tests).
bool is_open(int file_number);
Access granted_access(int file_number);

}  // namespace addon
