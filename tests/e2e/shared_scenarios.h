// Scenarios that the programs of every build go through alike: run by the
// POSIX build on a pseudo-terminal, and by the Windows build's programs
// under Wine on one. A Launcher says how a program is started and how its
// screen is compared; the checks that only a native terminal can give
// (its settings given back, its own colours after the end, the cursor
// shown or hidden along with the screen) are made on a native run only.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e_screens.h"
#include "freqgen_screens.h"
#include "pty_session.h"
#include "subedit_screens.h"
#include "temp_dir.h"

namespace addon::testing {

enum class Program { kSubedit, kFreqgen };

struct Launcher {
  // Starts the program in the folder, on a pseudo-terminal of its own.
  std::function<std::unique_ptr<PtySession>(Program, const TempDir&)> start;
  // Every difference between the screen and the expectation, in text and
  // colour, as far as this way of running can show them.
  std::function<std::string(const PtySession&, const ExpectedScreen&)> differences;
  std::chrono::milliseconds timeout = kScreenTimeout;
  bool native = true;

  // Waits until the screen matches (in text only, without `colours`); the
  // differences of the last look when it never does.
  std::string wait_for(PtySession& s, const ExpectedScreen& want, bool colours = true) const {
    if (!colours) return wait_for_screen(s, want, false, timeout);
    s.wait_until([&] { return differences(s, want).empty(); }, timeout);
    return differences(s, want);
  }

  // Whether the cursor shows as wanted: on a native terminal once the
  // screen it goes with is there, under Wine within the time limit (its
  // console shows or hides the cursor on a time of its own).
  bool cursor_is(PtySession& s, bool shown) const {
    if (native) return s.cursor_visible() == shown;
    return s.wait_until([&] { return s.cursor_visible() == shown; }, timeout);
  }
};

// FREQGEN: the first screen with its status, Y for the menu, 5 for 25 %:
// its group is written to TPN.fil, the confirmation blinks on row 23 and
// the screen is left as it is, with the cursor shown.
inline void freqgen_choice_written_and_screen_left(const Launcher& run, const TempDir& dir) {
  using namespace freqgen_screens;
  const std::vector<std::uint8_t> before = dir.read_file("TPN.fil");
  auto s = run.start(Program::kFreqgen, dir);

  EXPECT_EQ(run.wait_for(*s, first_screen(kStatus80)), "") << s->screen_text();
  EXPECT_TRUE(run.cursor_is(*s, false)) << "the cursor mark shows while single keys are polled";

  s->send("y");
  ExpectedScreen menu = menu_screen();
  EXPECT_EQ(run.wait_for(*s, menu), "") << s->screen_text();
  if (run.native) {
    EXPECT_EQ(blank_row_differences(*s, 21, 25), "");
    EXPECT_FALSE(s->cursor_visible());
  }

  // 5: the group at position 9 of the byte table (8, 9, 10, 11) goes to
  // 2063 to 2066, and the confirmation blinks on row 23.
  s->send("5");
  menu[21];
  menu[22];
  menu[23].add(kConfirm25, 30);
  if (!run.native) {
    // Where the terminal's own colours are not told apart, the rows
    // after the confirmation are looked at as blanks.
    menu[24];
    menu[25];
  }
  const auto end = s->wait_exit(run.timeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  // The confirmation is left showing, not caught blank.
  EXPECT_EQ(run.wait_for(*s, menu), "") << s->screen_text();
  if (run.native) {
    // The rows after the confirmation are the terminal's own again.
    EXPECT_EQ(s->cursor_row(), 24);
    EXPECT_EQ(own_colours_differences(*s, 24), "");
  }

  std::vector<std::uint8_t> expected = before;
  const std::array<std::uint8_t, 4> group = {8, 9, 10, 11};
  for (std::size_t i = 0; i < group.size(); ++i) expected[2063 - 1 + i] = group[i];
  EXPECT_EQ(dir.read_file("TPN.fil"), expected);
  if (run.native) {
    EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()))
        << "now:    " << describe_terminal_settings(s->settings_now())
        << "\nbefore: " << describe_terminal_settings(s->settings_at_start());
  }
  EXPECT_TRUE(run.cursor_is(*s, true));
}

// SUBEDIT: folder A, Y, "12" typed at the count prompt, then Ctrl+C: the
// break is reported behind the digits, the key prompt ends the program
// with status 0 and Randplan.fil is as it was. With `one_write` the digits
// and Ctrl+C come in one write: the keys typed before Ctrl+C reach the
// entry first all the same.
inline void subedit_break_at_the_count_prompt(const Launcher& run, const TempDir& dir,
                                              bool one_write) {
  using namespace subedit_screens;
  const std::vector<std::uint8_t> before = dir.read_file("Randplan.fil");
  auto s = run.start(Program::kSubedit, dir);
  ASSERT_EQ(run.wait_for(*s, menu_screen(known_counts()), false), "") << s->screen_text();
  s->send("a\r");
  ASSERT_TRUE(s->wait_for_text(16, "Do you really want", run.timeout)) << s->screen_text();
  s->send("y");
  ASSERT_TRUE(s->wait_for_text(20, kPrompt, run.timeout)) << s->screen_text();
  if (one_write) {
    s->send("12\x03");
  } else {
    s->send("12");
    ASSERT_TRUE(s->wait_for_text(20, "? 12", run.timeout)) << s->screen_text();
    s->send("\x03");
  }

  const std::string broken = std::string(kPrompt) + "? 12*Break*";
  EXPECT_TRUE(s->wait_until([&] { return s->row_text_trimmed(20) == broken; }, run.timeout))
      << s->screen_text();
  ASSERT_TRUE(s->wait_for_text(21, "Hit any key to return to system", run.timeout))
      << s->screen_text();
  EXPECT_EQ(s->row_text_trimmed(20), broken);
  EXPECT_EQ(s->row_text_trimmed(21), "Hit any key to return to system");
  const auto end = answer_key_prompt(*s, "x", run.timeout);
  ASSERT_TRUE(end.has_value()) << "the key prompt did not end the program\n" << s->screen_text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(dir.read_file("Randplan.fil"), before);
  if (run.native) {
    EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()));
    EXPECT_TRUE(s->cursor_visible());
  }
  // The report stays; the screen is not cleared.
  EXPECT_EQ(s->row_text_trimmed(20), broken);
}

}  // namespace addon::testing
