// The terminal's open file description is shared: the shell and every
// other job on the terminal write through the one the program inherited.
// A sibling writer (dd, which gives up at the first failed write) keeps
// writing NUL bytes, which show nothing, through that description while
// the program paints, repaints in a resize storm, writes into a terminal
// that takes nothing more and is killed by SIGKILL in that write. The
// sibling never sees EAGAIN (it is still writing when the kill comes), and
// the description's flags, read back from the sibling's side all the
// while, never carry O_NONBLOCK.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "program_runs.h"

namespace addon::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The file status flags of a process's descriptor, from its fdinfo;
// nothing once the process or the descriptor is gone.
std::optional<long> status_flags(pid_t pid, int fd) {
  std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
  std::string name;
  while (info >> name) {
    if (name == "flags:") {
      std::string octal;
      info >> octal;
      return std::stol(octal, nullptr, 8);
    }
  }
  return std::nullopt;
}

char process_state_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

class SharedDescription {
 public:
  explicit SharedDescription(pid_t sibling) : sibling_(sibling) {}

  // Looks at the flags as the sibling sees them.
  void look() {
    if (const auto flags = status_flags(sibling_, 1)) {
      ++looks_;
      if ((*flags & O_NONBLOCK) != 0) ++non_blocking_;
    }
  }
  // Takes in the program's output (when `pump`) for the time given,
  // looking at the flags every millisecond.
  void watch(PtySession& s, std::chrono::milliseconds time, bool pump = true) {
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
      look();
      if (pump) {
        s.pump(1ms);
      } else {
        ::usleep(500);
      }
    }
  }
  int looks() const { return looks_; }
  int non_blocking() const { return non_blocking_; }

 private:
  pid_t sibling_;
  int looks_ = 0;
  int non_blocking_ = 0;
};

TEST(SharedTerminal, ASiblingWriterIsNeverGivenEagainNorANonBlockingDescription) {
  DataFolder folder;
  const auto dir = folder.dir().path();
  PtySession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string("dd if=/dev/zero bs=64 status=none 2>dd.err & "
                                         "echo $! > dd.pid; exec '") +
                                 SUBEDIT_PATH + "'"};
  options.working_directory = dir;
  PtySession s(options);

  pid_t sibling = 0;
  ASSERT_TRUE(s.wait_until(
      [&] {
        std::ifstream pid_file(dir / "dd.pid");
        return static_cast<bool>(pid_file >> sibling) && sibling > 0;
      },
      kScreenTimeout));
  SharedDescription shared(sibling);
  ASSERT_TRUE(reach_menu(s));

  // Repaints, the terminal read all the while.
  for (int round = 0; round < 20; ++round) {
    s.resize(round % 2 == 0 ? 30 : 25, round % 2 == 0 ? 90 : 80);
    shared.watch(s, 20ms);
  }
  s.send("a\r");
  shared.watch(s, 100ms);
  // Nobody reads the terminal: the sibling fills it, and the program's
  // repaint finds no room and waits in its write.
  shared.watch(s, 200ms, false);
  s.resize(25, 80);
  shared.watch(s, 200ms, false);
  const char state = process_state_of(sibling);
  s.send_signal(SIGKILL);
  // What the killed write left on the description, as the sibling sees it
  // (until the end of the session hangs the sibling up).
  shared.watch(s, 50ms, false);
  const auto end = s.wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->signalled && end->signal == SIGKILL) << describe_end(end);
  ::kill(sibling, SIGKILL);
  std::ifstream errors(dir / "dd.err");
  const std::string said((std::istreambuf_iterator<char>(errors)),
                         std::istreambuf_iterator<char>());
  EXPECT_EQ(said, "") << "the sibling's write failed";
  EXPECT_NE(state, 'Z') << "the sibling gave up";
  EXPECT_GT(shared.looks(), 100);
  EXPECT_EQ(shared.non_blocking(), 0) << "of " << shared.looks() << " looks at the flags";
}

}  // namespace
}  // namespace addon::testing
