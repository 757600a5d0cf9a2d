// Stops and continues as job control makes them: every stop signal gives
// the terminal back before the program stops, and a program continued
// while another job owns the terminal waits, stopped, without touching it,
// until it is brought back to the foreground.
//
// The last cases run SUBEDIT under a real interactive shell with job
// control on the pseudo-terminal: stopped from outside (kill -TSTP), sent
// on in the background (bg), brought back (fg), and started in the
// background (&), with its keys on the terminal or from a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "process_watch.h"
#include "program_runs.h"
#include "temp_dir.h"

namespace addon::testing {
namespace {

// From a wait to the program's end, without a change to a data file.
::testing::AssertionResult leave_without_change(PtySession& s, WaitKind kind) {
  switch (kind) {
    case WaitKind::kMenuLine: break;
    case WaitKind::kCountLine: s.send("\r"); break;  // an empty entry is out of range
    case WaitKind::kDialogKey: s.send("n"); break;
    case WaitKind::kQuestionKey: s.send("n"); return ::testing::AssertionSuccess();
    case WaitKind::kLevelKey:
      s.send("a");  // starts over at the question
      if (auto r = reach_question(s); !r) return r;
      s.send("n");
      return ::testing::AssertionSuccess();
  }
  if (auto r = reach_menu(s); !r) return r;
  s.send("z\r");
  return ::testing::AssertionSuccess();
}

// Ends a job of the shell that a failed check left behind.
class KillAtExit {
 public:
  explicit KillAtExit(const pid_t& pid) : pid_(pid) {}
  ~KillAtExit() {
    if (pid_ > 0 && process_stat(pid_).found) ::kill(pid_, SIGKILL);
  }
  KillAtExit(const KillAtExit&) = delete;
  KillAtExit& operator=(const KillAtExit&) = delete;

 private:
  const pid_t& pid_;
};

// ---- every stop signal, under the stand-in shell ----

struct StopSignalCase {
  const char* name;
  WaitPoint wait;
  int signal;
};

void PrintTo(const StopSignalCase& c, std::ostream* out) { *out << c.name; }

// SIGTSTP at every wait is in the signal tests; these are the stops that
// the terminal driver sends to a job that reads or sets the terminal while
// another job owns it, sent here from outside.
const std::array<StopSignalCase, 4> kStopSignalCases = {{
    {"SubeditCountLine_SIGTTIN", kWaitPoints[2], SIGTTIN},
    {"SubeditDialogKey_SIGTTOU", kWaitPoints[1], SIGTTOU},
    {"FreqgenQuestionKey_SIGTTIN", kWaitPoints[3], SIGTTIN},
    {"FreqgenLevelKey_SIGTTOU", kWaitPoints[4], SIGTTOU},
}};

class EveryStopSignal : public ::testing::TestWithParam<StopSignalCase> {};

TEST_P(EveryStopSignal, GivesTheTerminalBackAndTakesItAgainOnTheContinue) {
  const StopSignalCase& c = GetParam();
  DataFolder folder;
  auto s = folder.start(c.wait.program);
  ASSERT_TRUE(reach(*s, c.wait.kind));
  ASSERT_TRUE(wait_sleeping(*s));
  const ScreenCopy before = copy_screen(*s);

  s->send_signal(c.signal);
  ASSERT_TRUE(s->wait_stopped(kScreenTimeout)) << "not stopped, state " << s->process_state();
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()))
      << "while stopped: " << describe_terminal_settings(s->settings_now());
  EXPECT_TRUE(s->wait_until([&] { return s->cursor_visible(); }, kScreenTimeout))
      << "no cursor for the shell";

  s->inject_output("\x1b[0m\x1b[2J\x1b[H$ ");
  s->send_signal(SIGCONT);
  ASSERT_TRUE(s->wait_continued(kScreenTimeout));
  EXPECT_EQ(wait_for_copy(*s, before), "") << s->screen_text();
  EXPECT_TRUE(s->wait_until([&] { return is_raw(s->settings_now()); }, kScreenTimeout))
      << describe_terminal_settings(s->settings_now());
  EXPECT_TRUE(
      s->wait_until([&] { return s->cursor_visible() == c.wait.line_input; }, kScreenTimeout));

  // It still works: the wait is left without a change and the program ends.
  ASSERT_TRUE(leave_without_change(*s, c.wait.kind));
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_TRUE(end->exited) << describe_end(end);
  expect_terminal_given_back(*s);
  EXPECT_EQ(folder.changes(), "");
}

INSTANTIATE_TEST_SUITE_P(TwoPrograms, EveryStopSignal, ::testing::ValuesIn(kStopSignalCases),
                         [](const ::testing::TestParamInfo<StopSignalCase>& p) {
                           return std::string(p.param.name);
                         });

// ---- under an interactive shell with job control ----

constexpr const char* kShellPath = "/bin/bash";
constexpr const char* kBannerText = "S T O R M V A L E";

// The shell, without start-up files or line editing (so that the terminal
// keeps the shell's own settings while it reads a command), prompting with
// the number of the command it reads next ("3 $ "), so that each prompt
// tells which command it follows.
class Shell {
 public:
  explicit Shell(const DataFolder& folder) {
    PtySession::Options options;
    options.program = kShellPath;
    options.arguments = {"--norc", "--noprofile", "--noediting", "-i"};
    options.working_directory = folder.dir().path();
    options.environment = {"PS1=\\# $ ", "HISTFILE=", "PROMPT_COMMAND="};
    session_ = std::make_unique<PtySession>(options);
  }

  PtySession& session() { return *session_; }

  bool at_prompt() const {
    return session_->row_text_trimmed(session_->cursor_row()) == std::to_string(number_) + " $";
  }
  // Until the shell prompts for its next command.
  ::testing::AssertionResult wait_prompt() {
    if (!session_->wait_until([&] { return at_prompt(); }, kScreenTimeout)) {
      return ::testing::AssertionFailure() << "no prompt " << number_ << "\n"
                                           << session_->screen_text();
    }
    return ::testing::AssertionSuccess();
  }
  // Types a command line; the shell reads it as its next command.
  void type(const std::string& command) {
    session_->send(command + "\r");
    ++number_;
  }
  // Types a command and waits for the shell to prompt again.
  ::testing::AssertionResult run(const std::string& command) {
    type(command);
    return wait_prompt();
  }

 private:
  std::unique_ptr<PtySession> session_;
  int number_ = 1;
};

// Until a state of a job of the shell holds, which no output announces:
// looked at every few milliseconds while the terminal's output is taken in.
bool watch_taking_output(PtySession& s, const std::function<bool()>& predicate) {
  const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (predicate()) return true;
    s.pump(std::chrono::milliseconds(5));
  }
  return predicate();
}

bool screen_shows(const PtySession& s, const std::string& text) {
  return s.screen_text().find(text) != std::string::npos;
}

// Whether a row of the screen is exactly `text`, trailing blanks aside.
bool row_reads(const PtySession& s, const std::string& text) {
  for (int row = 1; row <= s.rows(); ++row) {
    if (s.row_text_trimmed(row) == text) return true;
  }
  return false;
}

class JobControlShell : public ::testing::TestWithParam<WaitPoint> {
 protected:
  void SetUp() override {
    if (::access(kShellPath, X_OK) != 0) GTEST_SKIP() << "no " << kShellPath;
  }
};

TEST_P(JobControlShell, BackgroundedAfterAStopItLeavesTheShellAloneAndForegroundRepaints) {
  const WaitPoint& wait = GetParam();
  DataFolder folder;
  Shell shell(folder);
  PtySession& s = shell.session();
  ASSERT_TRUE(shell.wait_prompt());
  const struct termios shell_settings = s.settings_now();

  shell.type(SUBEDIT_PATH);
  ASSERT_TRUE(reach(s, wait.kind));
  const pid_t pid = child_named(s.pid(), "SUBEDIT");
  ASSERT_GT(pid, 0) << "no SUBEDIT under the shell";
  const KillAtExit cleanup(pid);
  const ProcessEndWatch watch(pid);
  ASSERT_TRUE(watch_taking_output(s, [&] { return process_stat(pid).state == 'S'; }));
  const ScreenCopy before = copy_screen(s);

  // kill -TSTP from another terminal: the shell reports the stop and
  // prompts, then clears the screen, so that a repaint would show.
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(shell.wait_prompt());
  EXPECT_TRUE(screen_shows(s, "Stopped")) << s.screen_text();
  EXPECT_EQ(process_stat(pid).state, 'T');
  ASSERT_TRUE(shell.run("printf '\\033[H\\033[2J'"));
  ASSERT_FALSE(screen_shows(s, kBannerText)) << s.screen_text();

  // bg: the shell continues the job in the background. It must neither
  // draw nor take the terminal: it stops again to wait for it.
  ASSERT_TRUE(shell.run("bg"));
  EXPECT_TRUE(watch_taking_output(
      s, [&] { return process_stat(pid).state == 'T' || screen_shows(s, kBannerText); }))
      << "state " << process_stat(pid).state;
  // Whatever the program wrote reaches the screen before the shell's
  // answer to the next command.
  ASSERT_TRUE(shell.run("echo MARK"));
  EXPECT_TRUE(row_reads(s, "MARK")) << s.screen_text();
  EXPECT_FALSE(screen_shows(s, kBannerText)) << "painted over the shell\n" << s.screen_text();
  EXPECT_FALSE(screen_shows(s, kMenuQuitText)) << s.screen_text();
  EXPECT_TRUE(s.cursor_visible()) << "the shell's cursor is hidden";
  EXPECT_TRUE(same_terminal_settings(s.settings_now(), shell_settings))
      << "now:   " << describe_terminal_settings(s.settings_now())
      << "\nshell: " << describe_terminal_settings(shell_settings);
  EXPECT_EQ(process_stat(pid).state, 'T') << "the job does not wait for the terminal";

  // fg: the program takes the terminal and paints its whole screen.
  shell.type("fg");
  EXPECT_EQ(wait_for_copy(s, before), "") << s.screen_text();
  EXPECT_TRUE(s.wait_until([&] { return is_raw(s.settings_now()); }, kScreenTimeout))
      << describe_terminal_settings(s.settings_now());
  EXPECT_TRUE(s.wait_until([&] { return s.cursor_visible() == wait.line_input; }, kScreenTimeout));

  // And it works: it is left without a change, and the shell prompts
  // with its own settings.
  ASSERT_TRUE(leave_without_change(s, wait.kind));
  ASSERT_TRUE(watch.wait_end(kScreenTimeout)) << s.screen_text();
  ASSERT_TRUE(shell.wait_prompt());
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_TRUE(same_terminal_settings(s.settings_now(), shell_settings))
      << "now:   " << describe_terminal_settings(s.settings_now());
  EXPECT_EQ(folder.changes(), "");
}

INSTANTIATE_TEST_SUITE_P(LineInputAndKeyPoll, JobControlShell,
                         ::testing::Values(kWaitPoints[0], kWaitPoints[1]),
                         [](const ::testing::TestParamInfo<WaitPoint>& p) {
                           return std::string(p.param.name);
                         });

// `SUBEDIT &`: a job started in the background waits, stopped, for the
// terminal before it sets the terminal's modes or draws anything.
TEST(JobControlShellStart, StartedInTheBackgroundItWaitsForTheForeground) {
  if (::access(kShellPath, X_OK) != 0) GTEST_SKIP() << "no " << kShellPath;
  DataFolder folder;
  Shell shell(folder);
  PtySession& s = shell.session();
  ASSERT_TRUE(shell.wait_prompt());
  const struct termios shell_settings = s.settings_now();

  ASSERT_TRUE(shell.run(std::string(SUBEDIT_PATH) + " &"));
  pid_t pid = 0;
  const KillAtExit cleanup(pid);
  ASSERT_TRUE(watch_taking_output(s,
                                  [&] {
                                    pid = child_named(s.pid(), "SUBEDIT");
                                    return pid > 0 && process_stat(pid).state == 'T';
                                  }))
      << "the job never stopped to wait for the terminal\n"
      << s.screen_text();
  const ProcessEndWatch watch(pid);
  ASSERT_TRUE(shell.run("echo MARK"));
  EXPECT_FALSE(screen_shows(s, kBannerText)) << "painted over the shell\n" << s.screen_text();
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_TRUE(same_terminal_settings(s.settings_now(), shell_settings))
      << "now:   " << describe_terminal_settings(s.settings_now());

  shell.type("fg");
  ASSERT_TRUE(reach_menu(s));
  EXPECT_TRUE(screen_shows(s, kBannerText));
  EXPECT_TRUE(is_raw(s.settings_now()));
  s.send("z\r");
  ASSERT_TRUE(watch.wait_end(kScreenTimeout)) << s.screen_text();
  ASSERT_TRUE(shell.wait_prompt());
  EXPECT_TRUE(same_terminal_settings(s.settings_now(), shell_settings));
  EXPECT_EQ(folder.changes(), "");
}

// `keys | FREQGEN &`: started in the background with its keys from a pipe
// that stays silent (as in `sleep 30 | FREQGEN &`), it stops before its
// first output although its input is no terminal; brought to the
// foreground it paints, and the keys that then come through the pipe act.
TEST(JobControlShellStart, WithKeysFromAPipeItStopsBeforeItsFirstOutput) {
  if (::access(kShellPath, X_OK) != 0) GTEST_SKIP() << "no " << kShellPath;
  DataFolder folder;
  TempDir fifo_dir;
  const std::string fifo = (fifo_dir.path() / "keys").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Open for reading too, so that neither this open nor the reader's waits
  // for the other; the pipe ends when this descriptor is closed.
  int keys = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(keys, 0);
  auto send_keys = [&keys](const std::string& bytes) {
    return ::write(keys, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  };
  Shell shell(folder);
  PtySession& s = shell.session();
  ASSERT_TRUE(shell.wait_prompt());
  const struct termios shell_settings = s.settings_now();

  ASSERT_TRUE(shell.run("cat '" + fifo + "' | " + FREQGEN_PATH + " &"));
  pid_t pid = 0;
  const KillAtExit cleanup(pid);
  ASSERT_TRUE(watch_taking_output(s,
                                  [&] {
                                    pid = child_named(s.pid(), "FREQGEN");
                                    return pid > 0 && process_stat(pid).state == 'T';
                                  }))
      << "the job never stopped to wait for the terminal\n"
      << s.screen_text();
  const ProcessEndWatch watch(pid);
  ASSERT_TRUE(shell.run("echo MARK"));
  EXPECT_TRUE(row_reads(s, "MARK")) << s.screen_text();
  EXPECT_FALSE(screen_shows(s, kBannerText)) << "painted over the shell\n" << s.screen_text();
  EXPECT_TRUE(s.cursor_visible()) << "the shell's cursor is hidden";
  EXPECT_TRUE(same_terminal_settings(s.settings_now(), shell_settings))
      << "now:   " << describe_terminal_settings(s.settings_now());

  shell.type("fg");
  ASSERT_TRUE(reach_question(s));
  EXPECT_TRUE(screen_shows(s, kBannerText));
  ASSERT_TRUE(send_keys("y"));
  ASSERT_TRUE(s.wait_until(
      [&] { return s.row_text_trimmed(20) == " Type 0-9 or type <A> to abort"; }, kScreenTimeout))
      << s.screen_text();
  ASSERT_TRUE(send_keys("5"));
  ::close(keys);
  keys = -1;
  ASSERT_TRUE(watch.wait_end(kScreenTimeout)) << s.screen_text();
  ASSERT_TRUE(shell.wait_prompt());
  EXPECT_TRUE(same_terminal_settings(s.settings_now(), shell_settings))
      << "now:   " << describe_terminal_settings(s.settings_now());
  EXPECT_EQ(folder.dir().read_file("TPN.fil"), folder.tpn_with_code(8));
}

}  // namespace
}  // namespace addon::testing
