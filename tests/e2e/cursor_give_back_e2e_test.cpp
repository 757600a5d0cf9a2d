// What the programs leave of the cursor, read from the bytes a terminal
// gets: the style and the colour as the terminal said it had them (the
// test answers the questions as xterm would), else as its terminfo entry
// gives back, at a quit and at a signal's end alike; nothing of either from
// a program that never showed the typed-line cursor. Also the cells right
// of the screen in a wider window, the fresh row after a signal's end, a
// keypad Enter that sends a line feed, and the cursor's colour through tmux
// (TERM=screen) and GNU screen to the terminal they run in.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_runs.h"
#include "tmux_server.h"

namespace addon::testing {
namespace {

constexpr std::string_view kAskStyle = "\x1bP$q q\x1b\\";
constexpr std::string_view kAskColour = "\x1b]12;?\a";
constexpr std::string_view kLightGrey = "\x1b]12;rgb:c0/c0/c0\a";

std::unique_ptr<PtySession> start_with(const DataFolder& folder, Program p,
                                       std::vector<std::string> environment, int rows = 25,
                                       int cols = 80) {
  PtySession::Options options;
  options.program = program_path(p);
  options.working_directory = folder.dir().path();
  options.environment = std::move(environment);
  options.rows = rows;
  options.cols = cols;
  return std::make_unique<PtySession>(options);
}

::testing::AssertionResult output_shows(PtySession& s, std::string_view bytes) {
  if (s.wait_until([&] { return s.output().find(bytes) != std::string::npos; }, kScreenTimeout))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "never sent: " << ::testing::PrintToString(bytes);
}

// What came after the last time the program set the cursor's style (or
// the whole output where it never did).
std::string after_last(const std::string& output, std::string_view what) {
  const std::size_t at = output.rfind(what);
  return at == std::string::npos ? output : output.substr(at + what.size());
}

enum class End { kQuit, kSigterm };

void end_at_menu(PtySession& s, End end) {
  if (end == End::kQuit) {
    s.send("z\r");
    ASSERT_TRUE(s.wait_exit(kScreenTimeout).has_value());
  } else {
    // Once it waits, the give-back of the screen shown is in place.
    ASSERT_TRUE(wait_sleeping(s));
    ASSERT_TRUE(dies_of_signal(s, SIGTERM));
  }
  ASSERT_TRUE(s.wait_output_end(kScreenTimeout));
}

// The style the terminal answered is what every end sets again; without
// an answer, xterm's Se (a steady block). xterm's colour comes back with
// OSC 112. st takes no OSC 112: its colour is set only after it has said
// which it has, and that is what every end sets again.
TEST(CursorGiveBack, TheStyleAndColourTheTerminalAnsweredAtEveryEnd) {
  struct Case {
    const char* what;
    const char* term;
    bool answer;
    End end;
  } const cases[] = {
      {"xterm, answered, quit", "TERM=xterm", true, End::kQuit},
      {"xterm, answered, SIGTERM", "TERM=xterm", true, End::kSigterm},
      {"xterm, no answer, quit", "TERM=xterm", false, End::kQuit},
      {"xterm, no answer, SIGTERM", "TERM=xterm", false, End::kSigterm},
      {"st, answered, quit", "TERM=st-256color", true, End::kQuit},
      {"st, answered, SIGTERM", "TERM=st-256color", true, End::kSigterm},
      {"st, no answer, SIGTERM", "TERM=st-256color", false, End::kSigterm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool st = std::string_view(c.term) == "TERM=st-256color";
    DataFolder folder;
    auto s = start_with(folder, Program::kSubedit, {c.term});
    ASSERT_TRUE(reach_menu(*s));
    ASSERT_TRUE(output_shows(*s, kAskStyle));
    // Asked before the first change, so that the answer tells the
    // terminal's own.
    const std::size_t asked = s->output().find(kAskStyle);
    EXPECT_LT(asked, s->output().find(" q", asked + kAskStyle.size()));
    if (st) {
      ASSERT_TRUE(output_shows(*s, kAskColour));
      EXPECT_EQ(s->output().find(kLightGrey), std::string::npos) << "set before the answer";
    } else {
      EXPECT_EQ(s->output().find(kAskColour), std::string::npos) << "OSC 112 does it";
      ASSERT_TRUE(output_shows(*s, kLightGrey));
    }
    if (c.answer) {
      // A blinking block and a dark blue, as a kitty or an st of such
      // settings answers; a letter typed after them shows they were read.
      s->send("\x1bP1$r1 q\x1b\\\x1b]12;rgb:0000/0000/8b8b\x1b\\q");
      ASSERT_TRUE(
          s->wait_until([&] { return s->row_text(24).substr(78, 1) == "q"; }, kScreenTimeout))
          << s->screen_text();
      s->send("\b");
      if (st) {
        EXPECT_TRUE(output_shows(*s, kLightGrey));
      }
    }
    end_at_menu(*s, c.end);
    const std::string tail = after_last(s->output(), "\x1b[4 q");
    EXPECT_EQ(tail.find("\x1b[0 q"), std::string::npos) << "xterm's blinking block";
    if (!st) {
      const std::string style = c.answer ? "\x1b[1 q" : "\x1b[2 q";
      EXPECT_NE(tail.find(style), std::string::npos) << ::testing::PrintToString(tail);
      EXPECT_NE(after_last(s->output(), kLightGrey).find("\x1b]112\a"), std::string::npos)
          << ::testing::PrintToString(tail);
    } else if (c.answer) {
      EXPECT_NE(tail.find("\x1b[1 q"), std::string::npos) << ::testing::PrintToString(tail);
      EXPECT_NE(after_last(s->output(), kLightGrey).find("\x1b]12;rgb:0000/0000/8b8b\a"),
                std::string::npos)
          << ::testing::PrintToString(tail);
    } else {
      EXPECT_EQ(s->output().find(kLightGrey), std::string::npos) << "its own colour stays";
      EXPECT_EQ(s->output().find("\x1b]112"), std::string::npos);
    }
    if (st) {
      EXPECT_EQ(s->output().find("\x1b]112"), std::string::npos) << "st takes no OSC 112";
    }
    expect_terminal_given_back(*s);
  }
}

// FREQGEN never shows the typed-line cursor: nothing of its style or
// colour is asked, set or given back, and the end still leaves the
// terminal as it was. The same holds for SUBEDIT ended before its first
// line input.
TEST(CursorGiveBack, NoCursorStyleWhereNoLineInputWasShown) {
  for (const char* term : {"TERM=xterm", "TERM=xterm-256color", "TERM=st-256color"}) {
    SCOPED_TRACE(term);
    DataFolder folder;
    auto s = start_with(folder, Program::kFreqgen, {term});
    ASSERT_TRUE(reach_levels(*s));
    ASSERT_TRUE(wait_sleeping(*s));
    ASSERT_TRUE(dies_of_signal(*s, SIGTERM));
    ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
    EXPECT_EQ(s->output().find(" q"), std::string::npos) << "a cursor style or its question";
    EXPECT_EQ(s->output().find("\x1b]"), std::string::npos) << "an OSC";
    expect_terminal_given_back(*s);
  }
}

// A window wider and taller than the screen (120 by 40): after every end
// the cells right of column 80 are in the terminal's own colours, as those
// below the text are; a signal's end leaves the cursor at the start of the
// row below the text.
TEST(CursorGiveBack, AWiderWindowGetsItsOwnColoursBackRightOfTheScreen) {
  for (const End end : {End::kQuit, End::kSigterm}) {
    SCOPED_TRACE(end == End::kQuit ? "FREQGEN's end" : "SIGTERM at SUBEDIT's menu");
    DataFolder folder;
    const Program p = end == End::kQuit ? Program::kFreqgen : Program::kSubedit;
    auto s = start_with(folder, p, {"TERM=xterm"}, 40, 120);
    if (end == End::kQuit) {
      ASSERT_TRUE(reach_levels(*s));
      s->send("5");
      ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
      ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
    } else {
      ASSERT_TRUE(reach_menu(*s));
      end_at_menu(*s, end);
      EXPECT_EQ(s->cursor_row(), 25);
      EXPECT_EQ(s->cursor_col(), 1);
    }
    for (int row = 1; row <= 40; ++row) {
      for (int col = 81; col <= 120; ++col) {
        ASSERT_EQ(s->cell(row, col).bg, -1) << "row " << row << " col " << col << "\n"
                                            << s->screen_text();
      }
    }
    expect_terminal_given_back(*s);
  }
}

// alacritty's keypad Enter sends a line feed: there it ends the typed
// count as Enter does. Elsewhere a line feed is Ctrl+J, which does nothing.
TEST(CursorGiveBack, ALineFeedEndsTheLineOnlyWhereTheKeypadEnterSendsIt) {
  for (const char* term : {"TERM=alacritty", "TERM=xterm"}) {
    SCOPED_TRACE(term);
    const bool lf_is_enter = std::string_view(term) == "TERM=alacritty";
    DataFolder folder;
    auto s = start_with(folder, Program::kSubedit, {term});
    ASSERT_TRUE(reach_menu(*s));
    s->send("a\n");
    if (lf_is_enter) {
      EXPECT_TRUE(reach_dialog_of_a(*s));
    } else {
      // Ctrl+J edits nothing: the entry still reads "a" and Enter ends it.
      ASSERT_TRUE(
          s->wait_until([&] { return s->row_text(24).substr(78, 1) == "a"; }, kScreenTimeout))
          << s->screen_text();
      EXPECT_TRUE(s->row_text(16).find("Do you really want") == std::string::npos);
      s->send("\r");
      EXPECT_TRUE(s->wait_until(
          [&] { return s->row_text(16).find("Do you really want") != std::string::npos; },
          kScreenTimeout))
          << s->screen_text();
    }
    ASSERT_TRUE(wait_sleeping(*s));
    ASSERT_TRUE(dies_of_signal(*s, SIGTERM));
  }
}

// The cursor's colour where a multiplexer stands between the program and
// the terminal: the terminal (this test's, xterm-256color) must get the
// light grey while the typed-line cursor shows, or the cursor is black on
// black in a light theme, and its own colour back at the end.
class ThroughAMultiplexer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxServer::available()) GTEST_SKIP() << "tmux is not installed";
  }
  // The multiplexer's server outlives the terminal it was started in: one
  // that a failed check left running is ended here, with its program.
  void TearDown() override {
    const std::string dir = folder_.dir().path().string();
    const std::string end = "cd '" + dir +
                            "' && { tmux -S tmux-socket kill-server; SCREENDIR=\"$PWD/sockets\" "
                            "screen -S cursor-test -X quit; } >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(end.c_str());
  }
  std::unique_ptr<PtySession> start_in(const std::string& command) {
    PtySession::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", command};
    options.working_directory = folder_.dir().path();
    options.environment = {"TERM=xterm-256color", "TMUX=", "STY="};
    return std::make_unique<PtySession>(options);
  }
  DataFolder folder_;
};

TEST_F(ThroughAMultiplexer, TmuxWithTermScreenPassesTheColourOnAndBack) {
  auto s = start_in(std::string("exec tmux -S \"$PWD/tmux-socket\" -f /dev/null new-session "
                                "\"TERM=screen '") +
                    program_path(Program::kSubedit) + "'\"");
  ASSERT_TRUE(reach_menu(*s));
  // tmux names the colour as it likes; the light grey is what it names.
  ASSERT_TRUE(s->wait_until(
      [&] {
        const std::string& out = s->output();
        return out.find("\x1b]12;rgb:c0/c0/c0") != std::string::npos ||
               out.find("\x1b]12;#c0c0c0") != std::string::npos;
      },
      kScreenTimeout))
      << "tmux never set the cursor's colour";
  const std::size_t set = s->output().size();
  s->send("z\r");
  EXPECT_TRUE(s->wait_until([&] { return s->output().find("\x1b]112", set) != std::string::npos; },
                            kScreenTimeout))
      << "the colour was not given back";
}

TEST_F(ThroughAMultiplexer, GnuScreenGetsTheColourThroughItsPassthrough) {
  if (!TmuxServer::screen_available()) GTEST_SKIP() << "GNU screen is not installed";
  const std::string rc = "startup_message off\n";
  folder_.dir().write_file("screenrc", std::vector<std::uint8_t>(rc.begin(), rc.end()));
  auto s = start_in(
      std::string("mkdir -m 700 sockets && SCREENDIR=\"$PWD/sockets\" exec screen -S cursor-test "
                  "-c screenrc '") +
      program_path(Program::kSubedit) + "'");
  ASSERT_TRUE(reach_menu(*s));
  // The question reaches this terminal: no colour is set before it has
  // said which it has, since screen's terminal may not take OSC 112.
  ASSERT_TRUE(output_shows(*s, kAskColour));
  EXPECT_EQ(s->output().find(kLightGrey), std::string::npos);
  s->send("\x1b]12;rgb:1010/2020/3030\a");
  ASSERT_TRUE(output_shows(*s, kLightGrey)) << "the colour did not pass";
  const std::size_t set = s->output().size();
  s->send("z\r");
  EXPECT_TRUE(s->wait_until(
      [&] { return s->output().find("\x1b]12;rgb:1010/2020/3030\a", set) != std::string::npos; },
      kScreenTimeout))
      << "the colour was not given back";
}

}  // namespace
}  // namespace addon::testing
