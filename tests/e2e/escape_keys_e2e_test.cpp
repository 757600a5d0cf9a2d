// Bytes that start with Esc but are no key the programs take: a terminal's
// answers in string sequences, Alt chords, and key sequences whose bytes
// arrive in separate reads. At a key poll none may act as a key; in
// a line input none may clear or submit the entry.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "program_runs.h"

namespace addon::testing {
namespace {

using namespace std::chrono_literals;

// Sends the pieces one after the other, each as soon as the program has
// read the one before: they reach it in reads of their own, a few
// milliseconds apart, far within the Esc timeout. (How close to the
// timeout the gaps may come is for the decoder's tests, on its clock.)
::testing::AssertionResult send_in_reads(PtySession& s, const std::vector<std::string>& pieces) {
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (auto r = send_and_wait_taken(s, pieces[i]); !r) return r << " (piece " << i << ")";
  }
  s.send(pieces.back());
  return ::testing::AssertionSuccess();
}

struct Input {
  const char* name;
  std::vector<std::string> pieces;
};

void PrintTo(const Input& in, std::ostream* out) { *out << in.name; }

// Before the fix each of these stored a level at FREQGEN's menu.
const Input kNoKeyInputs[] = {
    {"ColourAnswer", {"\x1b]11;rgb:0000/0000/0000\x07"}},
    {"SettingAnswer", {"\x1bP1$r0m\x1b\\"}},
    {"Alt5",
     {"\x1b"
      "5"}},
    {"PageUpInTwoReads", {"\x1b", "[5~"}},
    {"PageUpInFourReads", {"\x1b", "[", "5", "~"}},
};

class NoKeyAtTheLevelMenu : public ::testing::TestWithParam<Input> {};

// After the input the menu still polls: nothing was stored, and a real
// level key still works.
TEST_P(NoKeyAtTheLevelMenu, NothingIsStoredAndTheMenuStillTakesADigit) {
  const Input& in = GetParam();
  DataFolder folder;
  auto s = folder.start(Program::kFreqgen);
  ASSERT_TRUE(reach_levels(*s));
  ASSERT_TRUE(wait_sleeping(*s));
  ASSERT_TRUE(send_in_reads(*s, in.pieces));
  // Past the Esc timeout, so that a held Esc would have acted by now.
  s->pump(150ms);
  ASSERT_TRUE(wait_sleeping(*s));
  EXPECT_FALSE(s->has_ended()) << s->screen_text();
  EXPECT_EQ(s->row_text_trimmed(20), " Type 0-9 or type <A> to abort") << s->screen_text();
  EXPECT_EQ(folder.changes(), "");

  s->send("5");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_EQ(folder.dir().read_file("TPN.fil"), folder.tpn_with_code(8));
}

INSTANTIATE_TEST_SUITE_P(Inputs, NoKeyAtTheLevelMenu, ::testing::ValuesIn(kNoKeyInputs),
                         [](const ::testing::TestParamInfo<Input>& p) {
                           return std::string(p.param.name);
                         });

// In the count entry a Left arrow whose Esc comes in a read of its own
// moves the cursor: the typed 123 stays, and a digit typed then goes
// before the 3.
TEST(SplitSequenceInTheCountEntry, ALeftArrowMovesTheCursorAndKeepsTheText) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  s->send("123");
  const std::string prompt = std::string(kCountPrompt) + "? ";
  ASSERT_TRUE(
      s->wait_until([&] { return s->row_text_trimmed(20) == prompt + "123"; }, kScreenTimeout))
      << s->screen_text();
  ASSERT_TRUE(send_in_reads(*s, {"\x1b", "[D"}));
  ASSERT_TRUE(s->wait_until([&] { return s->cursor_col() == static_cast<int>(prompt.size()) + 3; },
                            kScreenTimeout))
      << "cursor at column " << s->cursor_col() << "\n"
      << s->screen_text();
  EXPECT_EQ(s->row_text_trimmed(20), prompt + "123");
  s->send("\x1b[2~4");  // Insert, then 4 before the 3
  ASSERT_TRUE(
      s->wait_until([&] { return s->row_text_trimmed(20) == prompt + "1243"; }, kScreenTimeout))
      << s->screen_text();
}

// At the menu Alt+Enter neither clears the entry nor submits it (which
// would end the editor); it beeps, and the entry goes on.
TEST(AltEnterAtTheMenu, BeepsAndKeepsTheEntry) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_menu(*s));
  s->send("b");
  ASSERT_TRUE(s->wait_until([&] { return s->row_text(24).substr(76, 3) == "? b"; }, kScreenTimeout))
      << s->screen_text();
  const int bells = s->bell_count();
  s->send("\x1b\r");
  ASSERT_TRUE(s->wait_until([&] { return s->bell_count() > bells; }, kScreenTimeout))
      << s->screen_text();
  EXPECT_FALSE(s->has_ended());
  EXPECT_EQ(s->row_text(24).substr(76, 3), "? b");
  // The entry is still b: Enter opens folder B's dialog.
  s->send("\r");
  EXPECT_TRUE(s->wait_until(
      [&] { return s->screen_text().find("Do you really want") != std::string::npos; },
      kScreenTimeout))
      << s->screen_text();
  EXPECT_EQ(folder.changes(), "");
}

// A lone Esc still acts on its own, with no key after it: it clears the
// count entry. (How soon is the decoder's timeout, checked in its tests.)
TEST(LoneEscInTheCountEntry, ClearsTheEntry) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  s->send("123");
  const std::string prompt = std::string(kCountPrompt) + "? ";
  ASSERT_TRUE(
      s->wait_until([&] { return s->row_text_trimmed(20) == prompt + "123"; }, kScreenTimeout));
  s->send("\x1b");
  EXPECT_TRUE(
      s->wait_until([&] { return s->row_text_trimmed(20) == prompt.substr(0, prompt.size() - 1); },
                    kScreenTimeout))
      << s->screen_text();
}

}  // namespace
}  // namespace addon::testing
