// Both programs disturbed from outside while they wait for the user: the
// signals that end them, a stop and a continue, window resizes, and the
// terminal closed under them. Each run checks what a user at the shell
// would be left with: the terminal's settings as before, the cursor shown,
// the default colours, and data files that hold only what was confirmed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "program_runs.h"

namespace addon::testing {
namespace {

// ---- ending signals at every wait ----

struct EndingSignal {
  const char* name;
  int number;
};

constexpr std::array<EndingSignal, 4> kEndingSignals = {{
    {"SIGTERM", SIGTERM},
    {"SIGHUP", SIGHUP},
    {"SIGINT", SIGINT},
    {"SIGQUIT", SIGQUIT},
}};

void PrintTo(const EndingSignal& sig, std::ostream* out) { *out << sig.name; }

class EndingSignalAtAWait : public ::testing::TestWithParam<std::tuple<WaitPoint, EndingSignal>> {
 protected:
  static void SetUpTestSuite() {
    // SIGQUIT would leave a core file in the data folder; the folder check
    // is about the program's own files.
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &limit);
  }
};

TEST_P(EndingSignalAtAWait, DiesOfTheSignalAndGivesTheTerminalBack) {
  const auto& [wait, sig] = GetParam();
  DataFolder folder;
  auto s = folder.start(wait.program);
  ASSERT_TRUE(reach(*s, wait.kind));
  ASSERT_TRUE(wait_sleeping(*s)) << "state " << s->process_state();
  EXPECT_TRUE(is_raw(s->settings_now())) << describe_terminal_settings(s->settings_now());
  EXPECT_EQ(s->cursor_visible(), wait.line_input);

  ASSERT_TRUE(dies_of_signal(*s, sig.number));
  expect_terminal_given_back(*s);
  EXPECT_EQ(folder.changes(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryWait, EndingSignalAtAWait,
                         ::testing::Combine(::testing::ValuesIn(kWaitPoints),
                                            ::testing::ValuesIn(kEndingSignals)),
                         [](const ::testing::TestParamInfo<EndingSignalAtAWait::ParamType>& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::get<1>(p.param).name;
                         });

// ---- stop and continue ----

// One step of a run: keys, then a row that must show a text (row 0: the
// program must end).
struct Step {
  std::string keys;
  int row;
  std::string text;
};

::testing::AssertionResult run_steps(PtySession& s, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    s.send(step.keys);
    if (step.row == 0) {
      const auto end = s.wait_exit(kScreenTimeout);
      if (!end || !end->exited || end->code != 0) {
        return ::testing::AssertionFailure()
               << "after [" << step.keys << "]: " << describe_end(end) << "\n"
               << s.screen_text();
      }
    } else if (!s.wait_for_text(step.row, step.text, kScreenTimeout)) {
      return ::testing::AssertionFailure() << "after [" << step.keys << "] row " << step.row
                                           << " never showed [" << step.text << "]\n"
                                           << s.screen_text();
    }
  }
  return ::testing::AssertionSuccess();
}

struct StopCase {
  const char* name;
  WaitPoint wait;
  // Keys that finish a write from the wait, the file that holds it and
  // what that file must hold then.
  std::vector<Step> finish;
  const char* file;
  std::function<std::vector<std::uint8_t>(const DataFolder&)> expected;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

std::vector<StopCase> stop_cases() {
  const std::string prompt = std::string(kCountPrompt) + "? ";
  const Step quit{"z\r", 0, ""};
  const Step count{"77\r", 24, kMenuQuitText};
  auto a_holds_77 = [](const DataFolder& f) { return f.randplan_with(kRecordOfA, 77); };
  return {
      {"SubeditMenuLine",
       kWaitPoints[0],
       {{"b\r", 16, "Do you really want"}, {"y", 20, prompt}, count, quit},
       "Randplan.fil",
       [](const DataFolder& f) { return f.randplan_with(kRecordOfB, 77); }},
      {"SubeditDialogKey",
       kWaitPoints[1],
       {{"y", 20, prompt}, count, quit},
       "Randplan.fil",
       a_holds_77},
      {"SubeditCountLine", kWaitPoints[2], {count, quit}, "Randplan.fil", a_holds_77},
      // Key 5 is the 25 % level, code 8.
      {"FreqgenLevelKey",
       kWaitPoints[4],
       {{"5", 0, ""}},
       "TPN.fil",
       [](const DataFolder& f) { return f.tpn_with_code(8); }},
  };
}

class StopAndContinue : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopAndContinue, StopGivesTheTerminalBackAndContinueRepaintsTheWholeScreen) {
  const StopCase& c = GetParam();
  DataFolder folder;
  auto s = folder.start(c.wait.program);
  ASSERT_TRUE(reach(*s, c.wait.kind));
  ASSERT_TRUE(wait_sleeping(*s));
  const ScreenCopy before = copy_screen(*s);
  const int mark_row = s->cursor_row();
  const int mark_col = s->cursor_col();

  s->send_signal(SIGTSTP);
  ASSERT_TRUE(s->wait_stopped(kScreenTimeout)) << "not stopped, state " << s->process_state();
  EXPECT_EQ(s->process_state(), 'T');
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()))
      << "while stopped: " << describe_terminal_settings(s->settings_now());
  EXPECT_TRUE(s->wait_until([&] { return s->cursor_visible(); }, kScreenTimeout))
      << "no cursor for the shell";

  // The shell writes over the screen meanwhile.
  s->inject_output(
      "\x1b[0m\x1b[2J\x1b[H[1]+  Stopped\r\n$ ls -l\r\ntotal 8\r\n\x1b[31mred text\x1b[0m\r\n$ "
      "fg\r\n");
  ASSERT_NE(copy_differences(*s, before), "");

  s->send_signal(SIGCONT);
  ASSERT_TRUE(s->wait_continued(kScreenTimeout));
  EXPECT_EQ(wait_for_copy(*s, before), "") << s->screen_text();
  EXPECT_TRUE(is_raw(s->settings_now()))
      << "after the continue: " << describe_terminal_settings(s->settings_now());
  EXPECT_TRUE(
      s->wait_until([&] { return s->cursor_visible() == c.wait.line_input; }, kScreenTimeout));
  if (c.wait.line_input) {
    EXPECT_EQ(s->cursor_row(), mark_row);
    EXPECT_EQ(s->cursor_col(), mark_col);
  }

  ASSERT_TRUE(run_steps(*s, c.finish));
  EXPECT_EQ(folder.dir().read_file(c.file), c.expected(folder));
  expect_terminal_given_back(*s);
}

INSTANTIATE_TEST_SUITE_P(LineInputsAndKeyPolls, StopAndContinue, ::testing::ValuesIn(stop_cases()),
                         [](const ::testing::TestParamInfo<StopCase>& p) {
                           return std::string(p.param.name);
                         });

// A stop in the middle of typing keeps what was typed: the entry goes on
// where it was.
TEST(StopAndContinueWhileTyping, TheTypedTextSurvivesTheStop) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  s->send("1");
  ASSERT_TRUE(s->wait_for_text(20, "? 1", kScreenTimeout));
  ASSERT_TRUE(wait_sleeping(*s));
  const ScreenCopy before = copy_screen(*s);

  s->send_signal(SIGTSTP);
  ASSERT_TRUE(s->wait_stopped(kScreenTimeout));
  s->inject_output("\x1b[2J\x1b[H$ ");
  s->send_signal(SIGCONT);
  ASSERT_TRUE(s->wait_continued(kScreenTimeout));
  EXPECT_EQ(wait_for_copy(*s, before), "") << s->screen_text();

  s->send("9\r");
  ASSERT_TRUE(s->wait_for_text(24, kMenuQuitText, kScreenTimeout)) << s->screen_text();
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 19));
  s->send("z\r");
  ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
}

// The window changes size while the program is stopped: the continue
// paints the screen for the window it finds.
TEST(StopAndContinueWhileTyping, AResizeWhileStoppedIsPaintedOnTheContinue) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  ASSERT_TRUE(wait_sleeping(*s));
  const ScreenCopy before = copy_screen(*s);

  s->send_signal(SIGTSTP);
  ASSERT_TRUE(s->wait_stopped(kScreenTimeout));
  s->inject_output("\x1b[2J\x1b[H$ ");
  s->resize(30, 100);
  s->send_signal(SIGCONT);
  ASSERT_TRUE(s->wait_continued(kScreenTimeout));
  EXPECT_EQ(wait_for_copy(*s, before), "") << s->screen_text();
  EXPECT_EQ(s->cursor_row(), 20);
  EXPECT_EQ(s->cursor_col(), 45);

  s->send("8\r");
  ASSERT_TRUE(s->wait_for_text(24, kMenuQuitText, kScreenTimeout)) << s->screen_text();
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 8));
  s->send("z\r");
  ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
  expect_terminal_given_back(*s);
}

// The key prompt after a break is a wait too: an ending signal there gives
// the terminal back like anywhere else, with the cursor at the start of the
// row below the prompt (also during the short pause before the prompt
// takes a key), so that the shell neither writes over the report nor
// wraps its own words at the window's edge.
TEST(EndingSignalAtTheKeyPrompt, GivesTheTerminalBackWithTheCursorOnAFreshRowBelowThePrompt) {
  for (const EndingSignal& sig : {kEndingSignals[0], kEndingSignals[1]}) {
    SCOPED_TRACE(sig.name);
    DataFolder folder;
    auto s = folder.start(Program::kSubedit);
    ASSERT_TRUE(reach_count_prompt(*s));
    s->send("12\x03");
    ASSERT_TRUE(s->wait_for_text(21, "Hit any key to return to system", kScreenTimeout))
        << s->screen_text();
    ASSERT_TRUE(wait_sleeping(*s));
    ASSERT_TRUE(dies_of_signal(*s, sig.number));
    ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
    EXPECT_EQ(s->cursor_row(), 22) << s->screen_text();
    EXPECT_EQ(s->cursor_col(), 1);
    expect_terminal_given_back(*s);
    EXPECT_EQ(folder.changes(), "");
  }
}

// ---- window resizes during line input ----

// The window's rows and columns, the part of the 80 by 25 screen it shows.
struct WindowCase {
  int rows;
  int cols;
};

TEST(ResizeDuringLineInput, EveryWindowLargeEnoughShowsTheScreenAndTheEntryGoesOn) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_menu(*s));
  ASSERT_TRUE(wait_sleeping(*s));
  ScreenCopy menu = copy_screen(*s);

  // Down to the text area's 24 rows and typed into there, larger, and back
  // to the program's own size. (Smaller windows show a notice instead:
  // window_size_e2e_test.)
  s->resize(24, 80);
  EXPECT_EQ(wait_for_copy(*s, menu), "") << s->screen_text();
  s->send("d");
  s->resize(30, 100);
  ScreenCopy typed = menu;
  typed.cells[static_cast<std::size_t>(23 * 80 + 78)].ch = U'd';
  EXPECT_EQ(wait_for_copy(*s, typed), "") << s->screen_text();
  EXPECT_TRUE(s->cursor_visible());
  EXPECT_EQ(s->cursor_row(), 24);
  EXPECT_EQ(s->cursor_col(), 80);

  s->resize(25, 80);
  EXPECT_EQ(wait_for_copy(*s, typed), "") << s->screen_text();
  EXPECT_EQ(s->cursor_row(), 24);
  EXPECT_EQ(s->cursor_col(), 80);

  // Folder D's dialog: the entry was "d".
  s->send("\r");
  EXPECT_TRUE(s->wait_for_text(8, "SKIN FOLDER 110C", kScreenTimeout)) << s->screen_text();
  EXPECT_TRUE(s->wait_for_text(16, "Do you really want", kScreenTimeout)) << s->screen_text();
  s->send("n");
  ASSERT_TRUE(reach_menu(*s));
  s->send("z\r");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(folder.changes(), "");
  expect_terminal_given_back(*s);
}

TEST(ResizeDuringLineInput, TheCountEntryStaysVisibleInEveryWindowAndIsStored) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  ASSERT_TRUE(wait_sleeping(*s));
  const ScreenCopy before = copy_screen(*s);

  for (const WindowCase w :
       {WindowCase{24, 80}, WindowCase{30, 100}, WindowCase{24, 81}, WindowCase{25, 80}}) {
    SCOPED_TRACE(std::to_string(w.rows) + "x" + std::to_string(w.cols));
    // Disturb the emulator's copy first, so only a repaint can restore it.
    s->inject_output("\x1b[H\x1b[2Jgarbage");
    s->resize(w.rows, w.cols);
    EXPECT_EQ(wait_for_copy(*s, before), "") << s->screen_text();
  }
  // Two digits typed, one in the smallest window that shows the screen and
  // one after the way back.
  s->resize(24, 80);
  s->send("2");
  EXPECT_TRUE(s->wait_for_text(20, "? 2", kScreenTimeout)) << s->screen_text();
  EXPECT_EQ(s->cursor_row(), 20);
  EXPECT_EQ(s->cursor_col(), 46);
  s->resize(25, 80);
  s->send("5\r");
  ASSERT_TRUE(s->wait_for_text(24, kMenuQuitText, kScreenTimeout)) << s->screen_text();
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 25));
  s->send("z\r");
  ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
  expect_terminal_given_back(*s);
}

// A resize at FREQGEN's key poll paints the screen again too.
TEST(ResizeDuringKeyPoll, TheQuestionComesBackAfterASmallerAndALargerWindow) {
  DataFolder folder;
  auto s = folder.start(Program::kFreqgen);
  ASSERT_TRUE(reach_question(*s));
  ASSERT_TRUE(wait_sleeping(*s));
  const ScreenCopy question = copy_screen(*s);
  for (const WindowCase w : {WindowCase{24, 80}, WindowCase{30, 100}, WindowCase{25, 80}}) {
    SCOPED_TRACE(std::to_string(w.rows) + "x" + std::to_string(w.cols));
    s->inject_output("\x1b[H\x1b[2Jgarbage");
    s->resize(w.rows, w.cols);
    EXPECT_EQ(wait_for_copy(*s, question), "") << s->screen_text();
    EXPECT_FALSE(s->cursor_visible());
  }
  s->send("n");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(folder.changes(), "");
}

// ---- the terminal closed under the program ----

struct ClosedTerminalCase {
  WaitPoint wait;
  bool forwards_hangup;
};

void PrintTo(const ClosedTerminalCase& c, std::ostream* out) {
  *out << c.wait.name << (c.forwards_hangup ? ", hangup forwarded" : ", no hangup");
}

class TerminalClosed : public ::testing::TestWithParam<ClosedTerminalCase> {};

TEST_P(TerminalClosed, TheProgramEndsAndWritesNothing) {
  const ClosedTerminalCase& c = GetParam();
  DataFolder folder;
  auto s = folder.start(c.wait.program, 25, 80, c.forwards_hangup);
  ASSERT_TRUE(reach(*s, c.wait.kind));
  ASSERT_TRUE(wait_sleeping(*s));

  s->close_terminal();
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "still running after the terminal went away, state "
                               << s->process_state();
  if (c.forwards_hangup) {
    // The hangup ends it, unless it saw the terminal gone first.
    EXPECT_TRUE((end->signalled && end->signal == SIGHUP) || (end->exited && end->code == 0))
        << describe_end(end);
  } else {
    EXPECT_TRUE(end->exited) << describe_end(end);
    EXPECT_EQ(end->code, 0);
  }
  EXPECT_EQ(folder.changes(), "");
}

std::vector<ClosedTerminalCase> closed_terminal_cases() {
  std::vector<ClosedTerminalCase> out;
  for (const WaitPoint& w : kWaitPoints) {
    out.push_back({w, true});
    out.push_back({w, false});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWait, TerminalClosed, ::testing::ValuesIn(closed_terminal_cases()),
                         [](const ::testing::TestParamInfo<ClosedTerminalCase>& p) {
                           return std::string(p.param.wait.name) +
                                  (p.param.forwards_hangup ? "_HangupForwarded" : "_NoHangup");
                         });

// The key prompt after a break waits for a key; with the terminal gone no
// key can come, and the program must not wait or spin for ever.
TEST(TerminalClosedAtTheKeyPrompt, TheBreakEndFinishesWithoutAKey) {
  for (const bool forwards : {true, false}) {
    SCOPED_TRACE(forwards ? "hangup forwarded" : "no hangup");
    DataFolder folder;
    auto s = folder.start(Program::kSubedit, 25, 80, forwards);
    ASSERT_TRUE(reach_count_prompt(*s));
    s->send("12\x03");
    ASSERT_TRUE(s->wait_for_text(21, "Hit any key to return to system", kScreenTimeout))
        << s->screen_text();
    ASSERT_TRUE(wait_sleeping(*s));
    s->close_terminal();
    const auto end = s->wait_exit(kScreenTimeout);
    ASSERT_TRUE(end.has_value()) << "still running, state " << s->process_state();
    EXPECT_TRUE(end->exited || (forwards && end->signal == SIGHUP)) << describe_end(end);
    EXPECT_EQ(folder.changes(), "");
  }
}

}  // namespace
}  // namespace addon::testing
