#pragma once
// The few needs of the POSIX platform that the systems meet in different
// ways. Each has a branch for the C library that offers the better call
// or field (picked when the build is configured) and a portable branch
// made of POSIX.1-2008 alone. Nothing else under platform/posix/ names a
// call or a field that only some systems have.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace addon::posix_compat {

// Waits, without a time limit, until `fd` is ready for what `events` asks
// (POLLIN, POLLOUT or both), with `mask` as the signal mask for the wait
// alone: a signal that the mask lets through ends it (-1, EINTR) and is
// handled within it, never just before it. Sets `revents` as poll does.
int wait_ready(pollfd& one, const sigset_t& mask);

// A file's modification and change times, in nanoseconds since the epoch;
// whole seconds where the system keeps no finer times.
struct FileTimes {
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
};
FileTimes file_times(const struct stat& status);

// The real-time signals as the C library has them at run time, first to
// last; an empty range (first > last) where there are none.
struct SignalRange {
  int first = 1;
  int last = 0;
};
SignalRange realtime_signals();

// Writes a file's data to its device (fdatasync), or its data and all its
// attributes where the system has no lighter call (fsync).
int sync_data(int fd);

// A path that opens a new description of the file that `fd` refers to
// (a pipe too), or empty where the system has none: there, opening such a
// path gives the same description again.
std::string own_description_path(int fd);

// The send flag that keeps a vanished reader from raising SIGPIPE, or 0
// where there is none (SIGPIPE is ignored during a run anyway).
int send_without_sigpipe();

}  // namespace addon::posix_compat
