// The shims of posix_compat.h. Each ADDON_HAVE_... is set when the build
// is configured (platform/posix/CMakeLists.txt), and none when the
// portable branches are forced.
#include "platform/posix/posix_compat.h"

#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace addon::posix_compat {

int wait_ready(pollfd& one, const sigset_t& mask) {
#if ADDON_HAVE_PPOLL
  return ::ppoll(&one, 1, nullptr, &mask);
#else
  // pselect takes only descriptors below FD_SETSIZE; the platform's are
  // the standard ones.
  if (one.fd < 0 || one.fd >= FD_SETSIZE) {
    errno = EBADF;
    return -1;
  }
  fd_set readable;
  fd_set writable;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  if ((one.events & POLLIN) != 0) FD_SET(one.fd, &readable);
  if ((one.events & POLLOUT) != 0) FD_SET(one.fd, &writable);
  // A descriptor with an error or a hang-up counts as ready: the write or
  // read that follows reports it.
  const int ready = ::pselect(one.fd + 1, &readable, &writable, nullptr, nullptr, &mask);
  one.revents = 0;
  if (ready > 0) {
    if (FD_ISSET(one.fd, &readable)) one.revents = static_cast<short>(one.revents | POLLIN);
    if (FD_ISSET(one.fd, &writable)) one.revents = static_cast<short>(one.revents | POLLOUT);
  }
  return ready;
#endif
}

namespace {

std::int64_t nanoseconds(std::int64_t seconds, long nanos) {
  return seconds * 1'000'000'000 + nanos;
}

}  // namespace

FileTimes file_times(const struct stat& status) {
  FileTimes times;
#if ADDON_HAVE_STAT_TIMESPEC
  times.modified_ns =
      nanoseconds(static_cast<std::int64_t>(status.st_mtim.tv_sec), status.st_mtim.tv_nsec);
  times.changed_ns =
      nanoseconds(static_cast<std::int64_t>(status.st_ctim.tv_sec), status.st_ctim.tv_nsec);
#else
  times.modified_ns = nanoseconds(static_cast<std::int64_t>(status.st_mtime), 0);
  times.changed_ns = nanoseconds(static_cast<std::int64_t>(status.st_ctime), 0);
#endif
  return times;
}

SignalRange realtime_signals() {
#if ADDON_HAVE_SIGRTMIN
  return SignalRange{SIGRTMIN, SIGRTMAX};
#else
  return SignalRange{};
#endif
}

int sync_data(int fd) {
#if ADDON_HAVE_FDATASYNC
  return ::fdatasync(fd);
#else
  return ::fsync(fd);
#endif
}

std::string own_description_path(int fd) {
#if ADDON_HAVE_PROC_SELF_FD
  return "/proc/self/fd/" + std::to_string(fd);
#else
  (void)fd;
  return {};
#endif
}

int send_without_sigpipe() {
#if ADDON_HAVE_MSG_NOSIGNAL
  return MSG_NOSIGNAL;
#else
  return 0;
#endif
}

}  // namespace addon::posix_compat
