// Looks at a process from outside through /proc and a pidfd, for the runs
// in which the terminal's output must not be read (reading it would let a
// blocked program go on) or in which the program is not the test's own
// child (a job of an interactive shell).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

namespace addon::testing {

struct ProcessStat {
  bool found = false;
  char state = '?';  // 'S' sleeping, 'R' running, 'T' stopped, 'Z' ended
  pid_t parent = 0;
  std::string name;
};

// The whole of a file under /proc; empty when the process has gone (which
// it may do while the file is read).
inline std::string proc_file(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0) text.clear();
    break;
  }
  ::close(fd);
  return text;
}

inline ProcessStat process_stat(pid_t pid) {
  const std::string text = proc_file(pid, "stat");
  ProcessStat stat;
  const auto open_paren = text.find('(');
  const auto close_paren = text.rfind(')');
  if (open_paren == std::string::npos || close_paren == std::string::npos) return stat;
  stat.found = true;
  stat.name = text.substr(open_paren + 1, close_paren - open_paren - 1);
  std::istringstream rest(text.substr(close_paren + 1));
  long parent = 0;
  rest >> stat.state >> parent;
  stat.parent = static_cast<pid_t>(parent);
  return stat;
}

// How often the process has gone to sleep of its own accord: each wait for
// input or for room to write counts one.
inline long voluntary_switches(pid_t pid) {
  std::istringstream file(proc_file(pid, "status"));
  std::string line;
  const std::string key = "voluntary_ctxt_switches:";
  while (std::getline(file, line)) {
    if (line.compare(0, key.size(), key) == 0)
      return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return -1;
}

// The child of `parent` whose command name is `name`; 0 when there is none.
inline pid_t child_named(pid_t parent, const std::string& name) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return 0;
  pid_t found = 0;
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    const ProcessStat stat = process_stat(static_cast<pid_t>(pid));
    if (stat.found && stat.parent == parent && stat.name == name) {
      found = static_cast<pid_t>(pid);
      break;
    }
  }
  ::closedir(proc);
  return found;
}

// A descriptor that becomes readable when the process ends, whoever its
// parent is.
class ProcessEndWatch {
 public:
  explicit ProcessEndWatch(pid_t pid) : fd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
  ~ProcessEndWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProcessEndWatch(const ProcessEndWatch&) = delete;
  ProcessEndWatch& operator=(const ProcessEndWatch&) = delete;

  bool valid() const { return fd_ >= 0; }
  // True once the process has ended, waiting at most `timeout`.
  bool wait_end(std::chrono::milliseconds timeout) const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(timeout.count())) == 1;
  }

 private:
  int fd_;
};

// Looks at the predicate every 2 ms until it holds or the time is up,
// without touching the process's terminal; stops early when the process
// ends.
inline bool watch_until(const ProcessEndWatch& watch, const std::function<bool()>& predicate,
                        std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (predicate()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (watch.wait_end(std::chrono::milliseconds(2))) return predicate();
  }
}

}  // namespace addon::testing
