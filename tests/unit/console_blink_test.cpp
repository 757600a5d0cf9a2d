// Blinking text on a terminal that cannot blink it: the console blinks it
// itself, waking only at the turns of the phase and only while something
// blinks, and never leaves it blank behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "memory_terminal.h"
#include "screen/blink_clock.h"

namespace addon::testing {
namespace {

constexpr CellAttr kGrey{7, 0, false};
constexpr CellAttr kBlinkingYellow{14, 0, true};
constexpr int kTurn = static_cast<int>(BlinkClock::kHalfPeriodMs);

void print(Console& console, std::string_view text, CellAttr attr) {
  console.model().set_current_attr(attr);
  console.model().write_chars(text);
}

struct Rig {
  explicit Rig(bool terminal_blinks) {
    TerminalTraits traits;
    traits.shows_blinking = terminal_blinks;
    terminal.set_traits(traits);
    // Nothing is typed: every wait runs to its limit.
    for (int i = 0; i < 16; ++i) terminal.type("");
    made.emplace(terminal);
  }
  // One wait, and what was painted before it.
  std::string wait() {
    terminal.clear_output();
    console.wait_for_input();
    return terminal.output();
  }
  int last_limit() const { return terminal.wait_limits().back(); }

  MemoryTerminal terminal;
  std::optional<Console> made;  // made once the terminal's traits are set
  Console& console = *made;
};

TEST(ConsoleBlinking, TheProgramBlinksTextWhereTheTerminalCannot) {
  Rig rig(false);
  rig.console.model().clear();
  print(rig.console, "Menu", kGrey);
  rig.wait();
  EXPECT_EQ(rig.last_limit(), -1) << "nothing blinks: the wait has no limit";

  print(rig.console, "Choose", kBlinkingYellow);
  EXPECT_NE(rig.wait().find("Choose"), std::string::npos);
  EXPECT_EQ(rig.last_limit(), kTurn);
  // The turns: blanks, then the text again, each only the six cells.
  const std::string blank = rig.wait();
  EXPECT_EQ(blank.find("Choose"), std::string::npos) << blank;
  EXPECT_NE(blank.find("      "), std::string::npos) << blank;
  EXPECT_LE(blank.size(), 20u) << blank;
  EXPECT_EQ(rig.last_limit(), kTurn);
  EXPECT_NE(rig.terminal.restore_bytes().find("Choose"), std::string::npos)
      << "a signal's end in the blank phase draws the text back";
  const std::string text = rig.wait();
  EXPECT_NE(text.find("Choose"), std::string::npos) << text;
  EXPECT_LE(text.size(), 20u) << text;
  EXPECT_EQ(rig.terminal.restore_bytes().find("Choose"), std::string::npos);

  // The end comes in the blank phase: the text is left showing.
  rig.wait();
  rig.terminal.clear_output();
  rig.console.give_back();
  EXPECT_NE(rig.terminal.output().find("Choose"), std::string::npos) << rig.terminal.output();

  // Once nothing blinks any more, the waits have no limit again.
  Rig later(false);
  later.console.model().clear();
  print(later.console, "Choose", kBlinkingYellow);
  later.wait();
  later.console.model().clear();
  later.wait();
  EXPECT_EQ(later.last_limit(), -1);
}

TEST(ConsoleBlinking, NoTurnsWhereTheTerminalBlinksOrTheScreenIsNotShown) {
  Rig rig(true);
  rig.console.model().clear();
  print(rig.console, "Choose", kBlinkingYellow);
  const std::string first = rig.wait();
  EXPECT_NE(first.find("5;"), std::string::npos) << "the terminal is told to blink: " << first;
  EXPECT_EQ(rig.wait(), "");
  EXPECT_EQ(rig.last_limit(), -1);

  // A window too small for the screen shows the notice: nothing blinks.
  Rig small(false);
  small.console.model().clear();
  print(small.console, "Choose", kBlinkingYellow);
  small.wait();
  small.terminal.set_window_size(WindowSize{20, 60});
  small.wait();
  EXPECT_EQ(small.wait(), "");
  EXPECT_EQ(small.last_limit(), -1);
}

}  // namespace
}  // namespace addon::testing
