// The POSIX terminal switches the keypad transmit mode on with raw mode and
// off at every give-back: the normal one, an ending signal's, a stop's;
// after a continue it is on again. Each case runs the terminal in a forked
// child on a pseudo-terminal and reads what reached the terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "fd_text.h"
#include "platform/posix/posix_terminal.h"

namespace addon {
namespace {

constexpr std::string_view kOn = "\x1b[?1h\x1b=";
constexpr std::string_view kOff = "\x1b[?1l\x1b>";

// Shows escape bytes as \e in failure messages.
std::string visible(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += c == '\x1b' ? std::string("\\e") : std::string(1, c);
  return out;
}

class KeypadTransmit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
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

  // Runs body in a child whose standard input is the pty's slave and whose
  // standard output is the slave too, or out_fd when given. TERM is set to
  // term, or unset when term is null.
  void start(const char* term, const std::function<int(int ready_fd)>& body, int out_fd = -1) {
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::alarm(20);
      rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      ::setpgid(0, 0);
      if (term != nullptr) {
        ::setenv("TERM", term, 1);
      } else {
        ::unsetenv("TERM");
      }
      ::dup2(slave_, STDIN_FILENO);
      ::dup2(out_fd >= 0 ? out_fd : slave_, STDOUT_FILENO);
      ::close(master_);
      ::close(ready_[0]);
      ::_exit(body(ready_[1]));
    }
    ::close(ready_[1]);
    ready_[1] = -1;
  }
  static void signal_ready(int fd) {
    const char c = 'R';
    [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
  }
  bool await_child() {
    pollfd p{ready_[0], POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return false;
    char c = 0;
    return ::read(ready_[0], &c, 1) == 1;
  }
  int wait_child(int options = 0) {
    int status = 0;
    const pid_t got = ::waitpid(child_, &status, options);
    if (got == child_ && !WIFSTOPPED(status)) child_ = -1;
    return status;
  }
  // What the terminal got, until the text has come or the time is up.
  std::string read_until(std::string_view want, int limit_ms = 5000) {
    return addon::testing::read_until(master_, got_, want, limit_ms);
  }

  int master_ = -1;
  int slave_ = -1;
  int ready_[2] = {-1, -1};
  pid_t child_ = -1;
  std::string got_;
};

TEST_F(KeypadTransmit, OnWithRawModeOffAtTheGiveBackExceptOnTheLinuxConsole) {
  const struct {
    const char* term;
    bool switched;
  } cases[] = {
      {"xterm", true},         {"st-256color", true},    {"rxvt-unicode-256color", true},
      {"tmux-256color", true}, {nullptr, true},          {"dumb", true},
      {"linux", false},        {"linux-16color", false},
  };
  for (const auto& c : cases) {
    const std::string name = c.term != nullptr ? c.term : "(unset)";
    got_.clear();
    if (ready_[1] < 0) {
      ASSERT_EQ(::pipe(ready_), 0);
    }
    start(c.term, [](int) {
      PosixTerminal t;
      t.write_output("<before>");
      t.enter_raw_mode();
      t.enter_raw_mode();  // once only
      t.write_output("<raw>");
      t.restore_mode();
      t.restore_mode();
      t.write_output("<after>");
      return 0;
    });
    const int status = wait_child();
    ASSERT_TRUE(WIFEXITED(status)) << name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << name;
    const std::string want =
        c.switched ? "<before>" + std::string(kOn) + "<raw>" + std::string(kOff) + "<after>"
                   : "<before><raw><after>";
    EXPECT_EQ(visible(read_until("<after>")), visible(want)) << name;
    ::close(ready_[0]);
    ready_[0] = -1;
  }
}

// Output that is no terminal (a file, a pipe) gets none of it, even when
// the keys come from a terminal.
TEST_F(KeypadTransmit, NotSentWhereTheOutputIsNoTerminal) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  start(
      "xterm",
      [&out](int) {
        ::close(out[0]);
        PosixTerminal t;
        t.enter_raw_mode();
        t.set_restore_bytes("<restore>");
        t.write_output("<raw>");
        t.restore_mode();
        return 0;
      },
      out[1]);
  ::close(out[1]);
  std::string received;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  const int status = wait_child();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(visible(received), "<raw>");
}

// The bytes an ending signal writes switch the mode off after the screen's
// own, whether they were set before raw mode (as the console sets them) or
// after.
TEST_F(KeypadTransmit, AnEndingSignalSwitchesItOff) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    for (const bool set_first : {true, false}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (set_first ? ", set first" : ", set after"));
      got_.clear();
      if (ready_[1] < 0) {
        ASSERT_EQ(::pipe(ready_), 0);
      }
      start("st-256color", [set_first](int ready) -> int {
        PosixTerminal t;
        if (set_first) t.set_restore_bytes("<given back>");
        t.enter_raw_mode();
        if (!set_first) t.set_restore_bytes("<given back>");
        signal_ready(ready);
        for (;;) t.wait_input(-1);
      });
      ASSERT_TRUE(await_child());
      EXPECT_NE(read_until(kOn).find(kOn), std::string::npos);
      ASSERT_EQ(::kill(child_, sig), 0);
      const int status = wait_child();
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), sig);
      const std::string want = std::string(kOn) + std::string(kOff) + "<given back>";
      EXPECT_EQ(visible(read_until(want)), visible(want));
      ::close(ready_[0]);
      ready_[0] = -1;
    }
  }
}

// A stop gives the terminal back with the mode off (switched off before
// the console's own give-back, which stays the last step); the repaint after the
// continue switches it on again.
TEST_F(KeypadTransmit, AStopSwitchesItOffAndTheContinueOnAgain) {
  start("xterm", [](int ready) {
    PosixTerminal t;
    t.set_restore_bytes("<stopped>");
    t.enter_raw_mode();
    signal_ready(ready);
    while (!t.take_repaint_request()) t.wait_input(-1);
    t.write_output("<repainted>");
    t.restore_mode();
    return 0;
  });
  ASSERT_TRUE(await_child());
  ASSERT_EQ(::kill(child_, SIGTSTP), 0);
  int status = wait_child(WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  const std::string stopped = std::string(kOn) + std::string(kOff) + "<stopped>";
  EXPECT_EQ(visible(read_until(stopped)), visible(stopped));
  ASSERT_EQ(::kill(child_, SIGCONT), 0);
  status = wait_child();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string all = stopped + std::string(kOn) + "<repainted>" + std::string(kOff);
  EXPECT_EQ(visible(read_until(all)), visible(all));
}

}  // namespace
}  // namespace addon
