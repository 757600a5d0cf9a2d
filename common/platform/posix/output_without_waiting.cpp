#include "platform/posix/output_without_waiting.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace addon {

long write_without_waiting(int fd, const char* data, std::size_t size) {
  if (size == 0) return 0;
  const int flags = ::fcntl(fd, F_GETFL);
  const bool switched =
      flags != -1 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  ssize_t n = 0;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  const int error = errno;
  if (switched) ::fcntl(fd, F_SETFL, flags);
  if (n >= 0) return static_cast<long>(n);
  errno = error;
  return error == EAGAIN || error == EWOULDBLOCK ? 0 : -1;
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
