// Both programs in a window smaller than their screen: a notice of the
// size they need stands there instead of the cut screen, keys typed
// meanwhile are dropped, nothing is written, and the screen comes back
// whole the moment the window is large enough. A window of 80 x 24 shows
// everything the programs write, so it gets no notice.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include "program_runs.h"

namespace addon::testing {
namespace {

// The rows of the window joined as one text, blank rows left out: the
// notice as a reader takes it in, wherever its rows were broken.
std::string window_text(const PtySession& s) {
  std::string text;
  for (int row = 1; row <= s.rows(); ++row) {
    const std::string r = s.row_text_trimmed(row);
    if (r.empty()) continue;
    if (!text.empty()) text += ' ';
    text += r;
  }
  return text;
}

::testing::AssertionResult shows_notice(PtySession& s, const std::string& want) {
  if (!s.wait_until([&] { return window_text(s) == want && !s.cursor_visible(); },
                    kScreenTimeout)) {
    return ::testing::AssertionFailure() << "no notice \"" << want << "\"; the window shows\n"
                                         << s.screen_text();
  }
  return ::testing::AssertionSuccess();
}

TEST(WindowTooSmall, SubeditShowsTheNoticeDropsKeysAndPaintsTheMenuAgain) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_menu(*s));
  ASSERT_TRUE(wait_sleeping(*s));
  const ScreenCopy menu = copy_screen(*s);
  const int cursor_row = s->cursor_row();
  const int cursor_col = s->cursor_col();

  s->resize(20, 60);
  ASSERT_TRUE(shows_notice(*s, "SUBEDIT needs a window of at least 80 x 24; this one is 60 x 20."));
  // A folder typed blind: nothing of it may act, now or later.
  ASSERT_TRUE(send_and_wait_taken(*s, "a\r"));
  // Another size too small: the notice follows it.
  s->resize(21, 50);
  ASSERT_TRUE(shows_notice(*s, "SUBEDIT needs a window of at least 80 x 24; this one is 50 x 21."));
  ASSERT_TRUE(send_and_wait_taken(*s, "z\r"));
  EXPECT_FALSE(s->has_ended());

  s->resize(25, 80);
  EXPECT_EQ(wait_for_copy(*s, menu), "") << s->screen_text();
  EXPECT_TRUE(s->cursor_visible());
  EXPECT_EQ(s->cursor_row(), cursor_row);
  EXPECT_EQ(s->cursor_col(), cursor_col);
  EXPECT_EQ(folder.changes(), "");

  // The keys act again, on an entry that starts empty.
  s->send("a\r");
  ASSERT_TRUE(s->wait_for_text(16, "Do you really want", kScreenTimeout)) << s->screen_text();
  s->send("y");
  ASSERT_TRUE(s->wait_until([&] { return s->cursor_visible(); }, kScreenTimeout));
  s->send("9\r");
  ASSERT_TRUE(reach_menu(*s));
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 9));
  s->send("z\r");
  ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
  expect_terminal_given_back(*s);
}

TEST(WindowTooSmall, FreqgenStartedInASmallWindowWaitsForALargerOne) {
  DataFolder folder;
  auto s = folder.start(Program::kFreqgen, 20, 60);
  ASSERT_TRUE(shows_notice(*s, "FREQGEN needs a window of at least 80 x 24; this one is 60 x 20."));
  // Yes and a level, typed blind: no level is chosen.
  ASSERT_TRUE(send_and_wait_taken(*s, "y0"));
  EXPECT_FALSE(s->has_ended());
  EXPECT_EQ(folder.changes(), "");

  s->resize(25, 80);
  ASSERT_TRUE(reach_question(*s));
  EXPECT_EQ(s->row_text_trimmed(1), "") << s->screen_text();
  EXPECT_NE(s->row_text(2).find("*****"), std::string::npos) << s->screen_text();
  EXPECT_EQ(s->flowing_text().find("needs a window"), std::string::npos) << s->screen_text();

  s->send("y");
  ASSERT_TRUE(s->wait_for_text(20, " Type 0-9 or type <A> to abort", kScreenTimeout))
      << s->screen_text();
  s->send("3");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited && end->code == 0) << describe_end(end);
  EXPECT_EQ(folder.dir().read_file("TPN.fil"), folder.tpn_with_code(20));
  expect_terminal_given_back(*s);
}

TEST(WindowTooSmall, AnEndingSignalDuringTheNoticeGivesTheTerminalBackBelowIt) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  s->resize(20, 60);
  ASSERT_TRUE(shows_notice(*s, "SUBEDIT needs a window of at least 80 x 24; this one is 60 x 20."));
  ASSERT_TRUE(wait_sleeping(*s));
  ASSERT_TRUE(dies_of_signal(*s, SIGTERM));
  ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
  // The notice takes two rows of 60 columns; the shell goes on below them.
  EXPECT_EQ(s->cursor_row(), 3) << s->screen_text();
  EXPECT_EQ(s->cursor_col(), 1);
  expect_terminal_given_back(*s);
  EXPECT_EQ(folder.changes(), "");
}

TEST(WindowTooSmall, TheKeyPromptTakesNoKeyTypedDuringTheNotice) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  s->send("12\x03");
  ASSERT_TRUE(s->wait_for_text(21, "Hit any key to return to system", kScreenTimeout))
      << s->screen_text();
  ASSERT_TRUE(wait_sleeping(*s));
  const ScreenCopy prompt = copy_screen(*s);

  s->resize(20, 60);
  ASSERT_TRUE(shows_notice(*s, "SUBEDIT needs a window of at least 80 x 24; this one is 60 x 20."));
  ASSERT_TRUE(send_and_wait_taken(*s, "x"));
  EXPECT_FALSE(s->has_ended());

  s->resize(25, 80);
  EXPECT_EQ(wait_for_copy(*s, prompt), "") << s->screen_text();
  s->send("x");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited && end->code == 0) << describe_end(end);
  expect_terminal_given_back(*s);
  EXPECT_EQ(folder.changes(), "");
}

// 80 x 24 holds the whole text area: both programs run as in a window of
// 25 rows, with the last prompt on the window's bottom row.
TEST(WindowOf80By24, SubeditShowsTheMenuAndStoresACount) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit, 24, 80);
  ASSERT_TRUE(reach_menu(*s));
  EXPECT_NE(s->row_text(1).find("*****"), std::string::npos) << s->screen_text();
  EXPECT_EQ(s->flowing_text().find("needs a window"), std::string::npos) << s->screen_text();
  EXPECT_EQ(s->cursor_row(), 24);
  s->send("a\r");
  ASSERT_TRUE(s->wait_for_text(16, "Do you really want", kScreenTimeout)) << s->screen_text();
  s->send("y");
  ASSERT_TRUE(s->wait_until([&] { return s->cursor_visible(); }, kScreenTimeout));
  s->send("7\r");
  ASSERT_TRUE(reach_menu(*s));
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 7));
  s->send("z\r");
  ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
  expect_terminal_given_back(*s);
}

TEST(WindowOf80By24, FreqgenShowsTheQuestionAndStoresALevel) {
  DataFolder folder;
  auto s = folder.start(Program::kFreqgen, 24, 80);
  ASSERT_TRUE(reach_levels(*s));
  EXPECT_EQ(s->flowing_text().find("needs a window"), std::string::npos) << s->screen_text();
  s->send("3");
  ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
  EXPECT_EQ(folder.dir().read_file("TPN.fil"), folder.tpn_with_code(20));
  expect_terminal_given_back(*s);
}

}  // namespace
}  // namespace addon::testing
