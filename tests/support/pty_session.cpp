/*
 * Starts a program on a new pseudo-terminal through two forks: the test forks a shell process,
 * which forks the job. The program's output arrives on the master side, is kept in full and is fed
 * to the emulator, while the pid, stops, continues and end arrive as text lines on a pipe. The
 * waiting members share wait_until, which alternates between testing a predicate and reading both
 * descriptors. Nothing reads in the background, so the state moves on only when a member that
 * reads is called. The constructors return once the pid is known.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace addon::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Runs in the stand-in shell, which does nothing else between its fork and
// its exit, so plain globals are enough for its signal handler.
volatile pid_t g_job_pid = 0;

// The check for a positive pid matters because kill with pid 0 would signal the shell's whole
// process group. Before the job is forked the handler therefore does nothing.
void forward_hangup(int) {
  if (g_job_pid > 0) ::kill(g_job_pid, SIGHUP);
}

// Uses write directly, so no buffered text can be copied by a fork and come out twice. A short
// write goes on with the rest, and a failure other than an interruption drops what is left.
void write_report(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Ignored signals and the signal mask survive execve. The shell ignores SIGINT, SIGTSTP and
// others, so without this step the program would start with Ctrl-C and Ctrl-Z having no effect.
// SIGKILL and SIGSTOP are left out because their action cannot be changed.
void reset_signals_for_exec() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    ::sigaction(sig, &dfl, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// What the job is started with, made before the first fork.
struct JobSetup {
  // The pointers here borrow from strings that are local to start. Each fork copies that memory,
  // so they stay good in the shell and in the job up to execve.
  const char* dir;
  char* const* argv;
  char* const* envp;
  int standard[3];  // per standard descriptor: Options::kTerminal, kClosed or a descriptor
  long long file_size_limit;
};

// The job: its own process group, started only once the shell has made
// that group the terminal's foreground.
[[noreturn]] void run_job(int slave_fd, int go_fd, const JobSetup& job) {
  ::setpgid(0, 0);
  char go = 0;
  // Blocks until the shell writes its byte, which it does after making the job's group the
  // foreground. A program started earlier could touch the terminal from the background and be
  // stopped by SIGTTIN or SIGTTOU.
  while (::read(go_fd, &go, 1) < 0 && errno == EINTR) {
  }
  for (int fd = 0; fd < 3; ++fd) {
    const int wanted = job.standard[fd];
    if (wanted == PtySession::Options::kTerminal) {
      ::dup2(slave_fd, fd);
    } else if (wanted == PtySession::Options::kClosed) {
      ::close(fd);
    } else {
      ::dup2(wanted, fd);
    }
  }
  // A number of 2 or below would be one of the standard descriptors just set up, so only a higher
  // one is a spare copy.
  if (slave_fd > STDERR_FILENO) ::close(slave_fd);
  // Zero is a real limit that lets no file grow; only a negative value skips the call.
  if (job.file_size_limit >= 0) {
    const rlimit limit{static_cast<rlim_t>(job.file_size_limit),
                       static_cast<rlim_t>(job.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  reset_signals_for_exec();
  const char* dir = job.dir;
  char* const* argv = job.argv;
  char* const* envp = job.envp;
  if (::chdir(dir) != 0) {
    write_report(STDERR_FILENO, "pty_session: cannot enter the working directory\r\n");
    ::_exit(126);
  }
  ::execve(argv[0], argv, envp);
  // Reached only when execve fails, since success replaces this process. The test then sees the
  // message on standard error and an exit with 127, or 126 for the directory above, as shells
  // report it.
  write_report(STDERR_FILENO, "pty_session: cannot start the program\r\n");
  ::_exit(127);
}

// The stand-in shell: leads the session, starts the job in the foreground
// and reports its pid, its stops, continues and its end.
[[noreturn]] void run_shell(int slave_fd, int report_fd, bool forwards_hangup,
                            const JobSetup& setup) {
  // The shell holds no descriptor of the test beyond what it hands on: a
  // pipe end the test closes must be closed for the program too.
  auto kept = [&](int fd) {
    return fd == slave_fd || fd == report_fd || fd == setup.standard[0] ||
           fd == setup.standard[1] || fd == setup.standard[2];
  };
  for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
    if (!kept(fd)) ::close(fd);
  }
  ::setsid();
  ::ioctl(slave_fd, TIOCSCTTY, 0);
  ::signal(SIGTTOU, SIG_IGN);
  ::signal(SIGTTIN, SIG_IGN);
  ::signal(SIGTSTP, SIG_IGN);
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGQUIT, SIG_IGN);
  // SA_RESTART lets the waitpid below resume after a hangup has been passed on, so the shell lives
  // on to report how the job ended. The other branch ignores SIGHUP, which keeps the shell alive
  // as well.
  if (forwards_hangup) {
    struct sigaction sa {};
    sa.sa_handler = forward_hangup;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &sa, nullptr);
  } else {
    ::signal(SIGHUP, SIG_IGN);
  }

  // This pipe holds the job back until its process group owns the terminal.
  int go[2];
  if (::pipe(go) != 0) ::_exit(120);
  const pid_t job = ::fork();
  if (job < 0) ::_exit(121);
  if (job == 0) {
    ::close(go[1]);
    ::close(report_fd);
    run_job(slave_fd, go[0], setup);
  }
  ::close(go[0]);
  // The shell's copies must go once the job has its own; a pipe whose write end stayed open here
  // would not reach its end when the program closes it.
  for (const int fd : setup.standard) {
    if (fd > STDERR_FILENO) ::close(fd);
  }
  // The job and the shell both call setpgid, so the group exists before tcsetpgrp names it,
  // whichever process runs first.
  g_job_pid = job;
  ::setpgid(job, job);
  ::tcsetpgrp(slave_fd, job);
  write_report(go[1], "g");
  ::close(go[1]);
  ::close(slave_fd);

  char line[64];
  // The pid line is written ahead of the others, so a reader knows the program before it hears of
  // a stop or an end.
  std::snprintf(line, sizeof line, "pid %d\n", static_cast<int>(job));
  write_report(report_fd, line);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(job, &status, WUNTRACED | WCONTINUED);
    if (r < 0) {
      if (errno == EINTR) continue;
      write_report(report_fd, "lost\n");
      ::_exit(122);
    }
    if (WIFSTOPPED(status)) {
      std::snprintf(line, sizeof line, "stop %d\n", WSTOPSIG(status));
    } else if (WIFCONTINUED(status)) {
      std::snprintf(line, sizeof line, "cont\n");
    } else if (WIFEXITED(status)) {
      std::snprintf(line, sizeof line, "exit %d\n", WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
      std::snprintf(line, sizeof line, "signal %d\n", WTERMSIG(status));
    }
    write_report(report_fd, line);
    // Stops and continues keep the loop going; only an end finishes the shell.
    if (WIFEXITED(status) || WIFSIGNALED(status)) ::_exit(0);
  }
}

// Copies the test's environment without the overridden, TERM and locale entries, then appends the
// overrides and any missing default. With TERM=screen and LANG=de_DE.UTF-8 inherited and LANG=C
// given, the result has LANG=C and TERM=xterm. LC_ALL is not added then, because it would outrank
// the LANG that was asked for.
std::vector<std::string> environment_with(const std::vector<std::string>& overrides) {
  std::vector<std::string> result;
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  auto overridden = [&](const std::string& entry) {
    for (const auto& o : overrides) {
      if (name_of(o) == name_of(entry)) return true;
    }
    return false;
  };
  bool has_term = false;
  bool has_locale = false;
  auto is_locale = [&](const std::string& entry) {
    const std::string name = name_of(entry);
    return name == "LC_ALL" || name == "LC_CTYPE" || name == "LANG";
  };
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string entry(*e);
    if (overridden(entry)) continue;
    if (name_of(entry) == "TERM") continue;  // the emulator decides what it is
    if (is_locale(entry)) continue;          // and its character set: UTF-8 unless told
    result.push_back(entry);
  }
  for (const auto& o : overrides) {
    if (name_of(o) == "TERM") has_term = true;
    if (is_locale(o)) has_locale = true;
    result.push_back(o);
  }
  if (!has_term) result.emplace_back("TERM=xterm");
  if (!has_locale) result.emplace_back("LC_ALL=C.UTF-8");
  return result;
}

int remaining_ms(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

}  // namespace

// Goes field by field because a comparison of the whole structures would also take in padding
// bytes. The control characters are a plain byte array, so memcmp is enough for them.
bool same_terminal_settings(const struct termios& a, const struct termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag) {
    return false;
  }
  if (cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b)) return false;
  return std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string describe_terminal_settings(const struct termios& t) {
  std::ostringstream out;
  out << std::hex << "iflag=0x" << t.c_iflag << " oflag=0x" << t.c_oflag << " cflag=0x" << t.c_cflag
      << " lflag=0x" << t.c_lflag << " cc=";
  // The cast prints a number where cc_t, a character type, would print a character; hex is still
  // in force, so 28 appears as 1c.
  for (const cc_t c : t.c_cc) out << static_cast<unsigned>(c) << ',';
  return out.str();
}

PtySession::PtySession(const std::string& program, const std::filesystem::path& working_directory) {
  Options options;
  options.program = program;
  options.working_directory = working_directory;
  start(options);
}

PtySession::PtySession(const Options& options) { start(options); }

void PtySession::start(const Options& options) {
  rows_ = options.rows;
  cols_ = options.cols;

  // Everything the children need is made before the fork.
  std::vector<std::string> env = environment_with(options.environment);
  for (const std::string& entry : env) {
    if (entry.rfind("TERM=", 0) == 0) term_ = entry.substr(5);
  }
  std::vector<char*> envp;
  // These pointers aim into the strings of env, which must not be changed or resized from here to
  // the fork. The same holds for program and arguments below.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = options.program;
  std::vector<std::string> arguments = options.arguments;
  std::vector<char*> argv = {program.data()};
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string dir = options.working_directory.string();

  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  int slave_fd = -1;
  if (::openpty(&master_fd_, &slave_fd, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed: " + std::string(std::strerror(errno)));
  }
  ::tcgetattr(slave_fd, &start_settings_);
  ::fcntl(master_fd_, F_SETFD, FD_CLOEXEC);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  shell_pid_ = ::fork();
  if (shell_pid_ < 0) throw std::runtime_error("fork failed");
  if (shell_pid_ == 0) {
    ::close(master_fd_);
    ::close(report[0]);
    ::fcntl(report[1], F_SETFD, FD_CLOEXEC);
    const JobSetup setup{dir.c_str(),
                         argv.data(),
                         envp.data(),
                         {options.stdin_fd, options.stdout_fd, options.stderr_fd},
                         options.file_size_limit};
    run_shell(slave_fd, report[1], options.shell_forwards_hangup, setup);
  }
  ::close(slave_fd);
  ::close(report[1]);
  status_fd_ = report[0];
  ::fcntl(master_fd_, F_SETFL, ::fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
  ::fcntl(status_fd_, F_SETFL, ::fcntl(status_fd_, F_GETFL) | O_NONBLOCK);

  screen_ = std::make_unique<TerminalScreen>(rows_, cols_);

  // A program that ends at once still counts as started, since its pid line came first. An end
  // without a pid means that the shell gave up before it had a job, and that throws.
  if (!wait_until([this] { return program_pid_ > 0 || end_.has_value(); },
                  std::chrono::seconds(10)) ||
      program_pid_ <= 0) {
    throw std::runtime_error("the program did not start");
  }
}

PtySession::~PtySession() {
  if (!end_.has_value() && program_pid_ > 0) {
    ::kill(program_pid_, SIGKILL);
    // Lets the shell collect the killed program, report it and exit by itself.
    wait_exit(std::chrono::seconds(10));
  }
  if (shell_pid_ > 0) {
    int status = 0;
    // A result of 0 means that the shell is still running; it is then killed and waited for, so
    // that no zombie outlives the session.
    if (::waitpid(shell_pid_, &status, WNOHANG) == 0) {
      ::kill(shell_pid_, SIGKILL);
      ::waitpid(shell_pid_, &status, 0);
    }
  }
  if (master_fd_ >= 0) ::close(master_fd_);
  if (status_fd_ >= 0) ::close(status_fd_);
}

void PtySession::feed(const char* data, std::size_t size) {
  screen_->feed(std::string_view(data, size));
}

// Reads whatever the pipe holds without blocking, then handles the complete lines. A partial line
// stays in status_buffer_: from "pid 412\nst" the pid is taken, and "st" waits for the rest of its
// line.
void PtySession::take_status_reports() {
  if (status_fd_ < 0) return;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(status_fd_, buffer, sizeof buffer);
    if (n > 0) {
      status_buffer_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      ::close(status_fd_);
      status_fd_ = -1;
    }
    break;
  }
  std::size_t eol;
  while ((eol = status_buffer_.find('\n')) != std::string::npos) {
    std::istringstream line(status_buffer_.substr(0, eol));
    status_buffer_.erase(0, eol + 1);
    std::string kind;
    int value = 0;
    // A line such as "cont" or "lost" has no number; value is then 0 and is not used.
    line >> kind >> value;
    if (kind == "pid") {
      program_pid_ = value;
    } else if (kind == "stop") {
      ++stops_seen_;
    } else if (kind == "cont") {
      ++continues_seen_;
    } else if (kind == "exit") {
      end_ = ProcessEnd{true, value, false, 0};
    } else if (kind == "signal") {
      end_ = ProcessEnd{false, 0, true, value};
    }
  }
  // Without this an ending that no report described would leave callers waiting for their full
  // time. Neither flag is set, which tells it apart from an exit and from a signal.
  if (status_fd_ < 0 && !end_.has_value() && program_pid_ <= 0) {
    end_ = ProcessEnd{false, 0, false, 0};  // the shell itself failed
  }
}

// Waits for either descriptor, then empties both. False means that neither is left to wait for, so
// calling again can bring nothing new; a timeout still returns true.
bool PtySession::read_master(int timeout_ms) {
  std::array<pollfd, 2> fds{};
  nfds_t count = 0;
  if (master_fd_ >= 0 && !master_hung_up_) fds[count++] = pollfd{master_fd_, POLLIN, 0};
  if (status_fd_ >= 0) fds[count++] = pollfd{status_fd_, POLLIN, 0};
  if (count == 0) return false;
  const int r = ::poll(fds.data(), count, timeout_ms);
  // After an interrupted poll the reads below run all the same; they do not block, so they just
  // find what is there.
  if (r < 0 && errno != EINTR) throw std::runtime_error("poll failed");
  if (master_fd_ >= 0 && !master_hung_up_) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(master_fd_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
        feed(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // Linux reports EIO on the master once the last descriptor of the terminal side is closed.
      // With nothing to read for now the error is EAGAIN, which only ends this round.
      if (n == 0 || errno == EIO) master_hung_up_ = true;
      break;
    }
  }
  take_status_reports();
  return true;
}

void PtySession::pump(std::chrono::milliseconds timeout) {
  read_master(static_cast<int>(timeout.count()));
}

bool PtySession::wait_until(const std::function<bool()>& predicate,
                            std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Takes in what has already arrived, so that even a timeout of zero tests the predicate against
  // current state.
  read_master(0);
  for (;;) {
    if (predicate()) return true;
    const int left = remaining_ms(deadline);
    if (left == 0) return false;
    // Nothing more can arrive once the terminal side is closed and the end
    // has been reported.
    if (!read_master(left)) return predicate();
  }
}

bool PtySession::wait_for_text(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return wait_until([&] { return row_text(row).find(text) != std::string::npos; }, timeout);
}

void PtySession::send(std::string_view bytes) {
  if (master_fd_ < 0) throw std::runtime_error("the terminal is closed");
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      read_master(10);  // the program is busy writing; take its output first
      continue;
    }
    throw std::runtime_error("write to the terminal failed: " + std::string(std::strerror(errno)));
  }
}

void PtySession::send_signal(int sig) const {
  if (program_pid_ > 0) ::kill(program_pid_, sig);
}

// The end stays recorded, so later calls return it at once, whatever their timeout.
std::optional<ProcessEnd> PtySession::wait_exit(std::chrono::milliseconds timeout) {
  wait_until([this] { return end_.has_value(); }, timeout);
  return end_;
}

bool PtySession::wait_output_end(std::chrono::milliseconds timeout) {
  return wait_until([this] { return master_hung_up_; }, timeout);
}

bool PtySession::wait_stopped(std::chrono::milliseconds timeout) {
  if (!wait_until([this] { return stops_seen_ > 0; }, timeout)) return false;
  // Each successful call uses up one stop. Two stops taken in by a single read therefore satisfy
  // two calls, and one seen before the call counts too.
  --stops_seen_;
  return true;
}

bool PtySession::wait_continued(std::chrono::milliseconds timeout) {
  if (!wait_until([this] { return continues_seen_ > 0; }, timeout)) return false;
  --continues_seen_;
  return true;
}

char PtySession::process_state() const {
  std::ifstream stat("/proc/" + std::to_string(program_pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself hold spaces or
  // parentheses, so the search runs from the end. In "412 (a) b) S 1" the last parenthesis is
  // followed by a space and then S. A file that cannot be read gives '?'.
  const auto close_paren = text.rfind(')');
  if (close_paren == std::string::npos || close_paren + 2 >= text.size()) return '?';
  return text[close_paren + 2];
}

struct termios PtySession::settings_now() const {
  struct termios t {};
  if (master_fd_ < 0 || ::tcgetattr(master_fd_, &t) != 0) {
    throw std::runtime_error("the terminal settings cannot be read");
  }
  return t;
}

void PtySession::resize(int rows, int cols) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // No read takes place between this and the ioctl, so what the program draws in answer to
  // SIGWINCH meets an emulator that already has the new size.
  screen_->resize(rows, cols);
  rows_ = rows;
  cols_ = cols;
  ::ioctl(master_fd_, TIOCSWINSZ, &size);
}

void PtySession::close_terminal() {
  if (master_fd_ >= 0) ::close(master_fd_);
  // The -1 makes read_master skip the terminal, send throw and the destructor not close it twice.
  // The status pipe stays open, so wait_exit can still learn how the program took the hangup.
  master_fd_ = -1;
}

}  // namespace addon::testing
