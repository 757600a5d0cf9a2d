/*
 * Collects bytes from a descriptor with plain blocking reads. One function drains it to its end
 * and closes it, the other polls against a deadline and leaves it open for further calls.
 */
#include "fd_text.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace addon::testing {

std::string read_to_end(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  return text;
}

const std::string& read_until(int fd, std::string& got, std::string_view want, int limit_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  // The search covers all of got, so text left by an earlier call can satisfy it without a read,
  // and a match split over two reads is found.
  while (got.find(want) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

}  // namespace addon::testing
