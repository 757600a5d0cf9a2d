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
#include "native_launcher.h"
#include "pty_session.h"
#include "shared_scenarios.h"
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
  freqgen_choice_written_and_screen_left(native_launcher(), dir_);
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
