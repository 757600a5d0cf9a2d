// SUBEDIT built and run on a real pseudo-terminal: the menu as a terminal
// shows it (text, colours, the arrows, the cursor), a whole change of a
// folder's count down to the bytes on disk, the quit, the break at the count
// prompt and the Esc key of the line entry.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data_files.h"
#include "e2e_screens.h"
#include "native_launcher.h"
#include "pty_session.h"
#include "shared_scenarios.h"
#include "subedit_screens.h"
#include "temp_dir.h"

namespace addon::testing {
namespace {

using namespace subedit_screens;

class SubeditOnTerminal : public ::testing::Test {
 protected:
  SubeditOnTerminal() {
    dir_.write_file("TPN.fil", make_tpn_image());
    dir_.write_file("Randplan.fil", make_randplan_image(counts_));
  }

  std::unique_ptr<PtySession> start() {
    return std::make_unique<PtySession>(SUBEDIT_PATH, dir_.path());
  }

  TempDir dir_;
  std::map<int, std::uint8_t> counts_ = known_counts();
};

TEST_F(SubeditOnTerminal, MenuChangeOfAFolderAndQuit) {
  auto s = start();
  const std::vector<std::uint8_t> before = dir_.read_file("Randplan.fil");

  // The menu, every row in text and colour, waiting for the line behind "? ".
  EXPECT_EQ(wait_for_screen(*s, menu_screen(counts_)), "") << s->screen_text();
  EXPECT_EQ(s->row_text_trimmed(25), "");
  EXPECT_EQ(s->cell(7, 37).ch, kDownArrow);
  EXPECT_EQ(s->cell(7, 78).ch, kDownArrow);
  EXPECT_EQ(s->row_text(24).substr(76, 2), "? ");
  EXPECT_TRUE(s->wait_until([&] { return s->cursor_visible(); }, kScreenTimeout))
      << "no cursor at the line entry";
  EXPECT_EQ(s->cursor_row(), 24);
  EXPECT_EQ(s->cursor_col(), 79);

  // Folder A: its heading blinks yellow on row 8, the cursor is hidden
  // while the program polls for Y or N.
  s->send("a\r");
  EXPECT_EQ(wait_for_screen(*s, dialog_screen_of_a()), "") << s->screen_text();
  EXPECT_TRUE(s->wait_until([&] { return !s->cursor_visible(); }, kScreenTimeout))
      << "cursor shown at the key poll";
  EXPECT_EQ(blank_row_differences(*s, 18, 25), "");

  // Y: two empty rows, then the count prompt on row 20 with the cursor
  // behind its "? ".
  s->send("y");
  ASSERT_TRUE(s->wait_for_text(20, kPrompt, kScreenTimeout)) << s->screen_text();
  EXPECT_EQ(s->row_text_trimmed(20), std::string(kPrompt) + "?");
  EXPECT_EQ(blank_row_differences(*s, 17, 19), "");
  EXPECT_TRUE(s->wait_until([&] { return s->cursor_visible(); }, kScreenTimeout));
  EXPECT_EQ(s->cursor_row(), 20);
  EXPECT_EQ(s->cursor_col(), 45);

  // 7: the group at position 8 of the byte table goes to positions 259 and
  // 260, and the new pass shows 7 for folder A.
  s->send("7\r");
  auto counts_after = counts_;
  counts_after[17] = 7;
  EXPECT_EQ(wait_for_screen(*s, menu_screen(counts_after)), "") << s->screen_text();
  const std::vector<std::uint8_t> after = dir_.read_file("Randplan.fil");
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::uint8_t> expected = before;
  const std::array<std::uint8_t, 5> written = {7, 7, 8, 9, 10};
  for (std::size_t i = 0; i < written.size(); ++i) expected[259 - 1 + i] = written[i];
  EXPECT_EQ(after, expected);

  // Z: a blank screen, status 0, the terminal as it was and the cursor back.
  s->send("z\r");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(blank_row_differences(*s, 1, 25), "");
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()))
      << "now:    " << describe_terminal_settings(s->settings_now())
      << "\nbefore: " << describe_terminal_settings(s->settings_at_start());
  EXPECT_TRUE(s->cursor_visible());
  EXPECT_EQ(dir_.read_file("Randplan.fil"), expected);
}

TEST_F(SubeditOnTerminal, CtrlCAtTheCountPromptEndsWithTheBreakReport) {
  subedit_break_at_the_count_prompt(native_launcher(), dir_, false);
}

TEST_F(SubeditOnTerminal, EscClearsTheTypedLine) {
  auto s = start();
  ASSERT_EQ(wait_for_screen(*s, menu_screen(counts_), false), "") << s->screen_text();
  const std::string row24 = s->row_text_trimmed(24);
  s->send("ab");
  ASSERT_TRUE(
      s->wait_until([&] { return s->row_text_trimmed(24) == row24 + " ab"; }, kScreenTimeout))
      << s->screen_text();
  EXPECT_EQ(s->cursor_col(), 80);  // the row is full: the mark stands in column 80

  // A lone Esc, told apart from the start of a key sequence by its pause.
  s->send("\x1b");
  ASSERT_TRUE(s->wait_until([&] { return s->row_text_trimmed(24) == row24; }, kScreenTimeout))
      << s->screen_text();
  EXPECT_EQ(s->cursor_col(), 79);

  // What is typed next is the whole line: "c" opens folder 109K (its long
  // list of numbers has scrolled the heading up by then).
  s->send("c\r");
  ASSERT_TRUE(s->wait_until(
      [&] { return s->screen_text().find("  SKIN FOLDER 109K (109E1)") != std::string::npos; },
      kScreenTimeout))
      << s->screen_text();
  ASSERT_TRUE(s->wait_for_text(22, "Do you really want", kScreenTimeout)) << s->screen_text();
  s->send("n");
  EXPECT_EQ(wait_for_screen(*s, menu_screen(counts_), false), "") << s->screen_text();
  s->send("z\r");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
}

}  // namespace
}  // namespace addon::testing
