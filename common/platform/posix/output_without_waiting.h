// Writes that never wait for the reader, and never change the file status
// flags of an inherited descriptor: the shell and every other job on the
// terminal share standard output's open file description, and a
// non-blocking flag set on it, even for a moment, makes their writes fail.
// The output is reached through a description of the program's own,
// opened non-blocking (the terminal opened again by its name, a pipe
// through the process's descriptor table where the system has a path to
// it); a socket takes a send that does not wait; anything else
// is written only as far as poll says it has room. Safe to use from a
// signal handler.
#pragma once

#include <cstddef>

namespace addon {

// Opens the program's own description of the output behind fd (standard
// output) for the writes below; a second call for the same fd does
// nothing. Not for a signal handler.
void open_own_output(int fd);
// Closes it again; the writes then go to fd as described above.
void close_own_output();

// Writes what the output takes at once: the number of bytes written, 0 when
// it takes nothing now (a terminal whose reader has stopped reading, a
// full pipe), -1 when the output has failed or gone away.
long write_without_waiting(int fd, const char* data, std::size_t size);

// Offers all the bytes, taking whatever the output takes at once; the rest
// is dropped.
void offer_without_waiting(int fd, const char* data, std::size_t size);

}  // namespace addon
