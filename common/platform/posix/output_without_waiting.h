// Writes that never wait for the reader: the output's descriptor is made
// non-blocking for the one call only, so that the file description, which
// the shell and other programs share, is left as it was. Safe to use from a
// signal handler.
#pragma once

#include <cstddef>

namespace addon {

// Writes what the output takes at once: the number of bytes written, 0 when
// it takes nothing now (a terminal whose reader has stopped reading, a
// full pipe), -1 when the output has failed or gone away.
long write_without_waiting(int fd, const char* data, std::size_t size);

// Offers all the bytes, taking whatever the output takes at once; the rest
// is dropped.
void offer_without_waiting(int fd, const char* data, std::size_t size);

}  // namespace addon
