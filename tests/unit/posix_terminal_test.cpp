// The POSIX terminal on a real pseudo-terminal: raw mode and its exact
// undoing, the signals that must give the terminal back, the wait that
// sleeps in poll() until a key, a resize or a hang-up, and redirected
// input and output. Each case runs the terminal in a forked child whose
// standard input and output are the pty's slave side.
#include "platform/posix/posix_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "fd_text.h"
#include "platform/posix/posix_compat.h"

namespace addon {
namespace {

bool same_termios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

bool is_raw(const termios& t) {
  return (t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) == 0 &&
         (t.c_iflag & (IXON | IXOFF | ICRNL)) == 0 && (t.c_oflag & OPOST) == 0;
}

// Reads from fd until the text has appeared or the time limit is up.
std::string read_until(int fd, std::string_view want, int limit_ms = 5000) {
  std::string got;
  return addon::testing::read_until(fd, got, want, limit_ms);
}

class PtyChild : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = 30;
    ws.ws_col = 100;
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
    ASSERT_EQ(::pipe(ready_), 0);
  }
  void TearDown() override {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    for (int fd : {master_, slave_, ready_[0], ready_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }

  // Runs body in a child with the slave as standard input and output (or
  // the given descriptors); its result is the child's exit status.
  void start(const std::function<int(int ready_fd)>& body, int in_fd = -1, int out_fd = -1) {
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::alarm(20);  // a hung child dies of SIGALRM instead of hanging the test
      rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      ::setpgid(0, 0);  // its own job, so that a stop signal really stops it
      ::dup2(in_fd >= 0 ? in_fd : slave_, STDIN_FILENO);
      ::dup2(out_fd >= 0 ? out_fd : slave_, STDOUT_FILENO);
      ::close(master_);
      ::close(ready_[0]);
      ::_exit(body(ready_[1]));
    }
    ::close(ready_[1]);
    ready_[1] = -1;
  }
  static void signal_ready(int fd, char what = 'R') {
    [[maybe_unused]] const ssize_t n = ::write(fd, &what, 1);
  }
  // Waits for the child's next readiness byte.
  char await_child() {
    pollfd p{ready_[0], POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return 0;
    char c = 0;
    return ::read(ready_[0], &c, 1) == 1 ? c : 0;
  }
  int wait_child(int options = 0) {
    int status = 0;
    const pid_t got = ::waitpid(child_, &status, options);
    if (got == child_ && !(WIFSTOPPED(status))) child_ = -1;
    return status;
  }

  int master_ = -1;
  int slave_ = -1;
  int ready_[2] = {-1, -1};
  termios original_{};
  pid_t child_ = -1;
};

TEST_F(PtyChild, RawModeIsFullyRawAndRestoreGivesBackTheExactSettings) {
  start([](int) {
    termios before{};
    ::tcgetattr(STDIN_FILENO, &before);
    PosixTerminal t;
    if (!t.input_is_terminal() || !t.output_is_terminal()) return 10;
    t.enter_raw_mode();
    t.enter_raw_mode();  // a second call keeps the first saved settings
    termios raw{};
    ::tcgetattr(STDIN_FILENO, &raw);
    if (!is_raw(raw)) return 11;
    if (raw.c_cc[VMIN] != 0 || raw.c_cc[VTIME] != 0) return 12;
    t.restore_mode();
    termios after{};
    ::tcgetattr(STDIN_FILENO, &after);
    if (!same_termios(before, after)) return 13;
    t.restore_mode();
    ::tcgetattr(STDIN_FILENO, &after);
    if (!same_termios(before, after)) return 14;
    const WindowSize size = t.window_size();
    if (size.rows != 30 || size.cols != 100) return 15;
    return 0;
  });
  const int status = wait_child();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Every signal whose default action ends the process, sent from outside,
// the faults among them.
TEST_F(PtyChild, EndingSignalsRestoreTheTerminalAndEndTheProcessByTheSignal) {
  std::vector<int> signals{SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGABRT, SIGXCPU, SIGSEGV, SIGBUS,  SIGFPE};
  // The real-time signals as the platform knows them: none where its shims
  // found none (or their portable branches are forced).
  const posix_compat::SignalRange realtime = posix_compat::realtime_signals();
  if (realtime.first < realtime.last) {
    signals.push_back(realtime.first + 1);
    signals.push_back(realtime.last);
  } else {
    std::cout << "the platform handles no real-time signals here: left out\n";
  }
  for (const int sig : signals) {
    SCOPED_TRACE(strsignal(sig));
    if (ready_[1] < 0) {
      ASSERT_EQ(::pipe(ready_), 0);
    }
    start([](int ready) -> int {
      PosixTerminal t;
      t.enter_raw_mode();
      t.set_restore_bytes("<given back>");
      signal_ready(ready);
      for (;;) t.wait_input(-1);
    });
    ASSERT_EQ(await_child(), 'R');
    termios during{};
    ASSERT_EQ(::tcgetattr(slave_, &during), 0);
    EXPECT_TRUE(is_raw(during));
    if (::kill(child_, sig) != 0) {
      // A user-mode emulator keeps the last real-time signals for itself
      // and refuses to send them; a real system sends every one.
      ASSERT_EQ(errno, EINVAL) << std::strerror(errno);
      std::cout << "signal " << sig << " cannot be sent here: left out\n";
      ASSERT_EQ(::kill(child_, SIGKILL), 0);
      wait_child();
      ::close(ready_[0]);
      ready_[0] = -1;
      continue;
    }
    const int status = wait_child();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    termios after{};
    ASSERT_EQ(::tcgetattr(slave_, &after), 0);
    EXPECT_TRUE(same_termios(original_, after));
    EXPECT_NE(read_until(master_, "<given back>").find("<given back>"), std::string::npos);
    ::close(ready_[0]);
    ready_[0] = -1;
  }
}

// A real fault of the program (here a write to a read-only page) gives
// the terminal back too, and the process still dies of the fault.
TEST_F(PtyChild, AFaultRestoresTheTerminalAndEndsTheProcessByTheFault) {
  start([](int ready) -> int {
    PosixTerminal t;
    t.enter_raw_mode();
    t.set_restore_bytes("<given back>");
    signal_ready(ready);
    void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return 10;
    *static_cast<volatile int*>(page) = 1;
    return 0;
  });
  ASSERT_EQ(await_child(), 'R');
  const int status = wait_child();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(same_termios(original_, after));
  EXPECT_NE(read_until(master_, "<given back>").find("<given back>"), std::string::npos);
}

// Over the file size limit a write fails with EFBIG instead of killing the
// process, and what fitted under the limit is written.
TEST_F(PtyChild, AWriteOverTheFileSizeLimitFailsInsteadOfEndingTheProcess) {
  std::string path = (std::filesystem::temp_directory_path() / "addon-fsize-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  ASSERT_GE(fd, 0) << path;
  ::unlink(path.c_str());
  start([fd](int) -> int {
    PosixTerminal t;
    rlimit limit{10, 10};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    const char bytes[16] = "0123456789abcde";
    if (::write(fd, bytes, 16) != 10) return 11;
    errno = 0;
    if (::write(fd, bytes, 4) != -1 || errno != EFBIG) return 12;
    return 0;
  });
  const int status = wait_child();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  EXPECT_EQ(st.st_size, 10);
  ::close(fd);
}

TEST_F(PtyChild, WaitSleepsUntilAKeyAndCtrlCIsAByte) {
  start([](int ready) {
    PosixTerminal t;
    t.enter_raw_mode();
    char buffer[16];
    if (t.read_input(buffer, sizeof buffer) != 0) return 10;  // nothing waiting: no block, no end
    const std::int64_t start_ms = t.now_ms();
    if (t.wait_input(60)) return 11;
    if (t.now_ms() - start_ms < 50) return 12;  // the timeout was waited, not skipped
    signal_ready(ready);
    if (!t.wait_input(-1)) return 13;
    std::string got;
    while (got.size() < 2) {
      const long n = t.read_input(buffer, sizeof buffer);
      if (n < 0) return 14;
      got.append(buffer, static_cast<std::size_t>(n));
      if (n == 0 && !t.wait_input(-1)) return 15;
    }
    return got == "\x03x" ? 0 : 16;
  });
  ASSERT_EQ(await_child(), 'R');
  ASSERT_EQ(::write(master_, "\x03x", 2), 2);
  const int status = wait_child();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PtyChild, AResizeWakesTheWaitAndAsksForOneRepaint) {
  start([](int ready) {
    PosixTerminal t;
    t.enter_raw_mode();
    if (t.take_repaint_request()) return 10;
    signal_ready(ready);
    while (!t.take_repaint_request()) {
      if (t.wait_input(-1)) return 11;  // no key was typed
    }
    if (t.take_repaint_request()) return 12;  // once only
    const WindowSize size = t.window_size();
    return size.rows == 40 && size.cols == 120 ? 0 : 13;
  });
  ASSERT_EQ(await_child(), 'R');
  winsize ws{};
  ws.ws_row = 40;
  ws.ws_col = 120;
  ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
  ASSERT_EQ(::kill(child_, SIGWINCH), 0);
  const int status = wait_child();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PtyChild, AHungUpTerminalEndsTheInput) {
  start([](int ready) {
    PosixTerminal t;
    t.enter_raw_mode();
    signal_ready(ready);
    if (!t.wait_input(-1)) return 10;
    char buffer[16];
    return t.read_input(buffer, sizeof buffer) == -1 ? 0 : 11;
  });
  ASSERT_EQ(await_child(), 'R');
  ::close(master_);
  master_ = -1;
  const int status = wait_child();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PtyChild, TypedAheadKeysAreDiscardedAndNotLeftForTheShell) {
  ASSERT_EQ(::write(master_, "abc", 3), 3);
  start([](int ready) {
    PosixTerminal t;
    t.enter_raw_mode();
    int queued = 0;
    if (!t.wait_input(2000)) return 10;
    t.discard_input();
    ::ioctl(STDIN_FILENO, FIONREAD, &queued);
    if (queued != 0) return 11;
    signal_ready(ready);
    if (!t.wait_input(-1)) return 12;
    t.restore_mode();
    ::ioctl(STDIN_FILENO, FIONREAD, &queued);
    return queued == 0 ? 0 : 13;
  });
  ASSERT_EQ(await_child(), 'R');
  ASSERT_EQ(::write(master_, "\x1b[A", 3), 3);
  const int status = wait_child();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PtyChild, StopGivesTheTerminalBackAndContinueTakesRawModeAgain) {
  start([](int ready) {
    PosixTerminal t;
    t.enter_raw_mode();
    t.set_restore_bytes("<stopped>");
    signal_ready(ready);
    while (!t.take_repaint_request()) t.wait_input(-1);
    termios now{};
    ::tcgetattr(STDIN_FILENO, &now);
    return is_raw(now) ? 0 : 10;
  });
  ASSERT_EQ(await_child(), 'R');
  ASSERT_EQ(::kill(child_, SIGTSTP), 0);
  int status = wait_child(WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  termios stopped{};
  ASSERT_EQ(::tcgetattr(slave_, &stopped), 0);
  EXPECT_TRUE(same_termios(original_, stopped));
  EXPECT_NE(read_until(master_, "<stopped>").find("<stopped>"), std::string::npos);
  ASSERT_EQ(::kill(child_, SIGCONT), 0);
  status = wait_child();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PtyChild, RedirectedInputEndsAndRedirectedOutputGetsEveryByte) {
  int in[2];
  int out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  const std::string big(300000, 'p');
  start(
      [&big, &in, &out](int) {
        ::close(in[1]);  // only the parent writes keys and reads the screen
        ::close(out[0]);
        PosixTerminal t;
        if (t.input_is_terminal() || t.output_is_terminal()) return 10;
        t.enter_raw_mode();  // nothing to do for a pipe
        const WindowSize size = t.window_size();
        if (size.rows != 25 || size.cols != 80) return 11;
        std::string got;
        char buffer[8];
        for (;;) {
          if (!t.wait_input(5000)) return 12;
          const long n = t.read_input(buffer, sizeof buffer);
          if (n < 0) break;
          got.append(buffer, static_cast<std::size_t>(n));
        }
        if (got != "typed ahead\r") return 13;
        t.write_output(big);  // far more than a pipe holds: written in parts
        return 0;
      },
      in[0], out[1]);
  ::close(in[0]);
  ::close(out[1]);
  ASSERT_EQ(::write(in[1], "typed ahead\r", 12), 12);
  ::close(in[1]);
  std::string received;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  const int status = wait_child();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(received.size(), big.size());
  EXPECT_TRUE(received == big);
}

}  // namespace
}  // namespace addon
