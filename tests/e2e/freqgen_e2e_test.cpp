// FREQGEN built and run on a real pseudo-terminal: the first screen with
// its red notice and blinking status, the menu, a choice written to
// TPN.fil, and the end that leaves the screen as it is.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "e2e_screens.h"
#include "freqgen_screens.h"
#include "pty_session.h"
#include "temp_dir.h"

namespace addon::testing {
namespace {

using namespace freqgen_screens;

class FreqgenOnTerminal : public ::testing::Test {
 protected:
  FreqgenOnTerminal() { dir_.write_file("TPN.fil", make_tpn_image(4096, 80)); }
  std::unique_ptr<PtySession> start() {
    return std::make_unique<PtySession>(FREQGEN_PATH, dir_.path());
  }

  TempDir dir_;
};

TEST_F(FreqgenOnTerminal, QuestionMenuChoiceWrittenAndScreenLeftAsItIs) {
  const std::vector<std::uint8_t> before = dir_.read_file("TPN.fil");
  auto s = start();

  EXPECT_EQ(wait_for_screen(*s, first_screen(kStatus80)), "") << s->screen_text();
  EXPECT_FALSE(s->cursor_visible()) << "the cursor mark shows while single keys are polled";

  s->send("y");
  ExpectedScreen menu = menu_screen();
  EXPECT_EQ(wait_for_screen(*s, menu), "") << s->screen_text();
  EXPECT_EQ(blank_row_differences(*s, 21, 25), "");
  EXPECT_FALSE(s->cursor_visible());

  // 5: the group at position 9 of the byte table (8, 9, 10, 11) goes to
  // 2063 to 2066, and the confirmation blinks on row 23.
  s->send("5");
  menu[21];
  menu[22];
  menu[23].add(kConfirm25, 30);
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(wait_for_screen(*s, menu), "") << s->screen_text();
  // The rows after the confirmation are the terminal's own again.
  EXPECT_EQ(s->cursor_row(), 24);
  EXPECT_EQ(own_colours_differences(*s, 24), "");

  std::vector<std::uint8_t> expected = before;
  const std::array<std::uint8_t, 4> group = {8, 9, 10, 11};
  for (std::size_t i = 0; i < group.size(); ++i) expected[2063 - 1 + i] = group[i];
  EXPECT_EQ(dir_.read_file("TPN.fil"), expected);
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()))
      << "now:    " << describe_terminal_settings(s->settings_now())
      << "\nbefore: " << describe_terminal_settings(s->settings_at_start());
  EXPECT_TRUE(s->cursor_visible());
}

TEST_F(FreqgenOnTerminal, NoAtTheQuestionEndsWithNothingWritten) {
  const std::vector<std::uint8_t> before = dir_.read_file("TPN.fil");
  auto s = start();
  ASSERT_EQ(wait_for_screen(*s, first_screen(kStatus80), false), "") << s->screen_text();
  // Keys the question does not take change nothing: Enter, Esc, an arrow,
  // Ctrl+C (a key here, not an interrupt), the digit 2.
  s->send(
      "\r\x1b[A\x03"
      "2");
  s->send("n");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_TRUE(end->exited) << "ended by signal " << end->signal;
  EXPECT_EQ(end->code, 0);
  // The screen stays; after the cursor the terminal has its own colours.
  ExpectedScreen left = first_screen(kStatus80);
  left.erase(left.lower_bound(s->cursor_row()), left.end());
  EXPECT_GT(left.size(), 15u);
  EXPECT_EQ(screen_differences(*s, left), "") << s->screen_text();
  EXPECT_EQ(own_colours_differences(*s, s->cursor_row(), s->cursor_col()), "");
  EXPECT_EQ(dir_.read_file("TPN.fil"), before);
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()));
  EXPECT_TRUE(s->cursor_visible());
}

}  // namespace
}  // namespace addon::testing
