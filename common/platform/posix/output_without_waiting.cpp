#include "platform/posix/output_without_waiting.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/posix_compat.h"

namespace addon {
namespace {

constexpr int kOwnFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Written by open_own_output and close_own_output with the output's users
// quiet, read by the writes (and the signal handlers).
volatile sig_atomic_t g_inherited_fd = -1;
volatile sig_atomic_t g_own_fd = -1;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_rdev == b.st_rdev;
}

// A description of the same file, opened non-blocking by `path`; -1 when
// the path names another file or does not open.
int reopen(const std::string& path, const struct stat& inherited) {
  const int fd = ::open(path.c_str(), kOwnFlags);
  if (fd < 0) return -1;
  struct stat own {};
  if (::fstat(fd, &own) != 0 || !same_file(own, inherited)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int open_own(int fd) {
  struct stat inherited {};
  if (::fstat(fd, &inherited) != 0) return -1;
  // A regular file or a disk never waits for a reader.
  if (S_ISREG(inherited.st_mode) || S_ISBLK(inherited.st_mode)) return -1;
  if (::isatty(fd) != 0) {
    char name[256];
    if (::ttyname_r(fd, name, sizeof name) == 0) {
      if (const int own = reopen(name, inherited); own >= 0) return own;
    }
  }
  // A pipe (and a terminal whose name cannot be opened) opens again
  // through the process's own descriptor table, as a description of its
  // own, where the system has such a path.
  const std::string own_path = posix_compat::own_description_path(fd);
  return own_path.empty() ? -1 : reopen(own_path, inherited);
}

bool is_socket(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

// The inherited description itself, without a flag changed: a socket
// takes a send that does not wait; anything else is written when poll
// says it has room, at most a pipe's atomic size, which a pipe with room
// takes whole.
ssize_t write_inherited(int fd, const char* data, std::size_t size) {
  if (is_socket(fd))
    return ::send(fd, data, size, MSG_DONTWAIT | posix_compat::send_without_sigpipe());
  pollfd out{fd, POLLOUT, 0};
  const int ready = ::poll(&out, 1, 0);
  if (ready < 0) return -1;
  if (ready == 0 || (out.revents & POLLOUT) == 0) {
    if ((out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      errno = EPIPE;
      return -1;
    }
    errno = EAGAIN;
    return -1;
  }
  return ::write(fd, data, size < PIPE_BUF ? size : PIPE_BUF);
}

}  // namespace

void open_own_output(int fd) {
  if (g_own_fd >= 0 && g_inherited_fd == fd) return;
  close_own_output();
  const int own = open_own(fd);
  g_inherited_fd = fd;
  g_own_fd = own;
}

void close_own_output() {
  const int own = g_own_fd;
  g_own_fd = -1;
  g_inherited_fd = -1;
  if (own >= 0) ::close(own);
}

long write_without_waiting(int fd, const char* data, std::size_t size) {
  if (size == 0) return 0;
  const int own = g_inherited_fd == fd ? static_cast<int>(g_own_fd) : -1;
  ssize_t n = 0;
  do {
    n = own >= 0 ? ::write(own, data, size) : write_inherited(fd, data, size);
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return static_cast<long>(n);
  return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

void offer_without_waiting(int fd, const char* data, std::size_t size) {
  const int saved_errno = errno;
  while (size > 0) {
    const long n = write_without_waiting(fd, data, size);
    if (n <= 0) break;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  errno = saved_errno;
}

}  // namespace addon
