/*
 * Forks a child that runs the program with its two output streams on pipes, while the parent reads
 * them to the end and then reaps the child for its exit status.
 */
#include "captured_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "fd_text.h"

namespace addon::testing {

CapturedRun run_captured(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
  if (argv.empty()) return {};
  int out[2];
  int err[2];
  if (::pipe(out) != 0) return {};
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return {};
  }
  // The pointers borrow the strings of argv, and execv needs the null entry to find the end of the
  // list.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (const int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    // A failed chdir ends as status 126 and a failed execv as 127; _exit keeps the child from
    // running the test's own exit handlers.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  CapturedRun run;
  run.output = read_to_end(out[0]);
  run.errors = read_to_end(err[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace addon::testing
