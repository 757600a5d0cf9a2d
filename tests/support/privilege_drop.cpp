/*
 * Runs a test body in a forked child and carries its text back over a pipe, while the exit status
 * tells whether the body ran, threw or was never reached. The parent drains the pipe first and
 * collects the child afterwards. The search for a usable unprivileged user takes the same path
 * with an empty body and keeps its answer for later calls.
 */
#include "privilege_drop.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace addon::testing {
namespace {

void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

std::string read_all(int fd) {
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

bool drop_privileges(std::string& why) {
  // The user changes last: setgroups and setgid need root's rights, which setuid gives up.
  if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
      ::setuid(kUnprivilegedUser) != 0) {
    why = std::string("cannot become an unprivileged user: ") + std::strerror(errno);
    return false;
  }
  return true;
}

[[noreturn]] void run_child(int report_fd, const std::function<std::string()>& body) {
  int status = kChildRan;
  std::string text;
  // When the drop fails, text already holds the reason and is sent in place of the body's result.
  if (running_as_root() && !drop_privileges(text)) {
    status = kChildCouldNotDrop;
  } else {
    try {
      text = body();
    } catch (const std::exception& e) {
      status = kChildThrew;
      text = std::string("exception: ") + e.what();
    } catch (...) {
      status = kChildThrew;
      text = "unknown exception";
    }
  }
  write_all(report_fd, text);
  ::close(report_fd);
  ::_exit(status);
}

}  // namespace

bool running_as_root() { return ::geteuid() == 0; }

std::string why_no_unprivileged_user() {
  static const std::string why = [] {
    if (!running_as_root()) return std::string();
    const ChildReport tried = run_unprivileged([] { return std::string(); });
    if (tried.exited && tried.exit_status == kChildRan) return std::string();
    if (tried.exited && tried.exit_status == kChildCouldNotDrop) {
      return "user " + std::to_string(kUnprivilegedUser) + " is not available here (" + tried.text +
             ")";
    }
    return "a child could not be run as user " + std::to_string(kUnprivilegedUser);
  }();
  return why;
}

ChildReport run_unprivileged(const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    ::close(pipe_fds[0]);
    run_child(pipe_fds[1], body);
  }
  ::close(pipe_fds[1]);
  ChildReport report;
  // This has to come before waitpid: a child whose text exceeds the pipe's capacity blocks in
  // write until someone reads. The read ends when the child's write end closes, since the parent's
  // own copy is closed above.
  report.text = read_all(pipe_fds[0]);
  ::close(pipe_fds[0]);
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  report.exited = WIFEXITED(wait_status);
  report.exit_status = report.exited ? WEXITSTATUS(wait_status) : -1;
  return report;
}

}  // namespace addon::testing
