// An ending signal while the terminal takes no output, as with a terminal
// emulator that has frozen or a remote link that has stalled: the
// program's write cannot go on, yet TERM, HUP, INT and QUIT must still end
// it promptly, by the signal, with the terminal's settings given back, and
// a stop must still stop it.
//
// The terminal's buffer towards its reader is filled from the terminal's
// own side and never read while the program runs, so its next write finds
// no room; the test then waits until the program sleeps in that write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "process_watch.h"
#include "program_runs.h"

namespace addon::testing {
namespace {

// Writes to the program's terminal, from another descriptor of it, until
// the terminal takes no more. The terminal moves what it holds on to its
// reader's side in the background and so makes room once more, a little
// after a write finds none: the fill goes on until the room stays gone.
::testing::AssertionResult fill_terminal_output(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/1";
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ::testing::AssertionFailure() << "cannot open " << path;
  // NUL bytes: the emulator that reads them later shows nothing for them.
  const std::vector<char> zeros(4096, '\0');
  std::size_t total = 0;
  int error = 0;
  for (;;) {
    const ssize_t n = ::write(fd, zeros.data(), zeros.size());
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    error = n < 0 ? errno : 0;
    if (error != EAGAIN) break;
    pollfd room{fd, POLLOUT, 0};
    if (::poll(&room, 1, 50) == 0) break;  // no room came back
  }
  ::close(fd);
  if (error != EAGAIN)
    return ::testing::AssertionFailure() << "the fill ended with errno " << error;
  if (total == 0) return ::testing::AssertionFailure() << "the terminal took nothing";
  return ::testing::AssertionSuccess() << total << " bytes";
}

enum class Trigger { kTypedKey, kResize };

struct BlockedCase {
  const char* name;
  WaitPoint wait;
  Trigger trigger;  // what makes the program write while no room is left
  int signal;
};

void PrintTo(const BlockedCase& c, std::ostream* out) { *out << c.name; }

const std::array<BlockedCase, 5> kBlockedCases = {{
    {"SubeditMenuEcho_SIGTERM", kWaitPoints[0], Trigger::kTypedKey, SIGTERM},
    {"SubeditCountEcho_SIGHUP", kWaitPoints[2], Trigger::kTypedKey, SIGHUP},
    {"SubeditMenuRepaint_SIGINT", kWaitPoints[0], Trigger::kResize, SIGINT},
    {"FreqgenQuestionRepaint_SIGQUIT", kWaitPoints[3], Trigger::kResize, SIGQUIT},
    {"FreqgenLevelsRepaint_SIGTERM", kWaitPoints[4], Trigger::kResize, SIGTERM},
}};

class EndingSignalWhileOutputBlocked : public ::testing::TestWithParam<BlockedCase> {
 protected:
  static void SetUpTestSuite() {
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = 0;  // SIGQUIT would leave a core file in the data folder
    ::setrlimit(RLIMIT_CORE, &limit);
  }
};

TEST_P(EndingSignalWhileOutputBlocked, EndsByTheSignalWithTheSettingsGivenBack) {
  const BlockedCase& c = GetParam();
  DataFolder folder;
  auto s = folder.start(c.wait.program);
  ASSERT_TRUE(reach(*s, c.wait.kind));
  ASSERT_TRUE(wait_sleeping(*s));
  ASSERT_TRUE(is_raw(s->settings_now()));
  const pid_t pid = s->pid();
  const ProcessEndWatch watch(pid);
  ASSERT_TRUE(watch.valid()) << "no pidfd for the program";

  // From here on nothing reads the terminal until the program has ended.
  ASSERT_TRUE(fill_terminal_output(pid));
  const long asleep = voluntary_switches(pid);
  ASSERT_GE(asleep, 0);
  if (c.trigger == Trigger::kTypedKey) {
    s->send("5");
  } else {
    s->resize(30, 100);
  }
  // Woken by the key or the resize, and asleep again: in the write that
  // finds no room (nothing else makes this program wait in between).
  ASSERT_TRUE(watch_until(
      watch, [&] { return voluntary_switches(pid) > asleep && process_stat(pid).state == 'S'; },
      kScreenTimeout))
      << "the program never waited for the terminal, state " << process_stat(pid).state;

  const auto sent = std::chrono::steady_clock::now();
  s->send_signal(c.signal);
  const bool ended = watch.wait_end(kScreenTimeout);
  const auto took =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent);
  std::printf("[ figure ] %s: from the signal to the end with a blocked terminal: %.2f ms\n",
              c.name, took.count());
  ASSERT_TRUE(ended) << "still running " << kScreenTimeout.count()
                     << " ms after the signal while the terminal takes no output";
  RecordProperty("signal_to_end_ms", std::to_string(took.count()));

  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->signalled && end->signal == c.signal) << describe_end(end);
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()))
      << "now:    " << describe_terminal_settings(s->settings_now())
      << "\nbefore: " << describe_terminal_settings(s->settings_at_start());
  EXPECT_EQ(folder.changes(), "");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EndingSignalWhileOutputBlocked,
                         ::testing::ValuesIn(kBlockedCases),
                         [](const ::testing::TestParamInfo<BlockedCase>& p) {
                           return std::string(p.param.name);
                         });

// A stop from outside acts as well while the terminal takes no output; the
// continue, once the terminal reads again, brings the whole screen back
// with what was typed.
TEST(StopWhileOutputBlocked, StopsAndTheContinueRepaintsTheWholeScreen) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_menu(*s));
  ASSERT_TRUE(wait_sleeping(*s));
  ScreenCopy typed = copy_screen(*s);
  typed.cells[static_cast<std::size_t>(23 * 80 + 78)].ch = U'5';
  const pid_t pid = s->pid();
  const ProcessEndWatch watch(pid);
  ASSERT_TRUE(watch.valid()) << "no pidfd for the program";

  ASSERT_TRUE(fill_terminal_output(pid));
  const long asleep = voluntary_switches(pid);
  s->send("5");
  ASSERT_TRUE(watch_until(
      watch, [&] { return voluntary_switches(pid) > asleep && process_stat(pid).state == 'S'; },
      kScreenTimeout));
  s->send_signal(SIGTSTP);
  EXPECT_TRUE(watch_until(
      watch, [&] { return process_stat(pid).state == 'T'; }, kScreenTimeout))
      << "not stopped while the terminal takes no output, state " << process_stat(pid).state;

  // The terminal reads again.
  ASSERT_TRUE(s->wait_stopped(kScreenTimeout));
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()))
      << "while stopped: " << describe_terminal_settings(s->settings_now());
  s->inject_output("\x1b[0m\x1b[2J\x1b[H$ ");
  s->send_signal(SIGCONT);
  ASSERT_TRUE(s->wait_continued(kScreenTimeout));
  EXPECT_EQ(wait_for_copy(*s, typed), "") << s->screen_text();
  EXPECT_TRUE(is_raw(s->settings_now()));

  s->send("\r");  // "5" is no folder letter: the editor ends
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_TRUE(end->exited) << describe_end(end);
  expect_terminal_given_back(*s);
  EXPECT_EQ(folder.changes(), "");
}

}  // namespace
}  // namespace addon::testing
