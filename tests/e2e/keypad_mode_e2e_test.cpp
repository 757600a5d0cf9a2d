// The built programs put the terminal in keypad transmit mode while they
// run and take it out at every end: the emulator's own keypad and cursor
// keys send their application forms at the prompts and their normal forms
// after the end. And st's editing keys, sent as st sends them outside that
// mode, edit the count entry as xterm's do.
#include <vterm.h>

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "program_runs.h"

namespace addon::testing {
namespace {

// The emulator's keys are in their normal forms (the shell's).
::testing::AssertionResult keys_in_normal_mode(const PtySession& s) {
  const std::string kp5 = s.screen().key_sequence(VTERM_KEY_KP_5);
  const std::string up = s.screen().key_sequence(VTERM_KEY_UP);
  if (kp5 == "5" && up == "\x1b[A") return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "keypad 5 sends " << kp5.substr(1) << ", Up " << up.substr(1);
}

TEST(KeypadMode, TheKeypadChoosesALevelAndTheEndGivesTheNormalModeBack) {
  DataFolder folder;
  auto s = folder.start(Program::kFreqgen);
  ASSERT_TRUE(reach_levels(*s));
  // The program switched the emulator's keypad to its application forms.
  const std::string kp5 = s->screen().key_sequence(VTERM_KEY_KP_5);
  EXPECT_EQ(kp5, "\x1bOu");
  EXPECT_EQ(s->screen().key_sequence(VTERM_KEY_UP), "\x1bOA");
  s->send(kp5);
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
  EXPECT_EQ(folder.dir().read_file("TPN.fil"), folder.tpn_with_code(8));
  EXPECT_TRUE(keys_in_normal_mode(*s));
}

TEST(KeypadMode, ASignalThatEndsTheProgramGivesTheNormalModeBack) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    DataFolder folder;
    auto s = folder.start(Program::kSubedit);
    ASSERT_TRUE(reach_count_prompt(*s));
    EXPECT_EQ(s->screen().key_sequence(VTERM_KEY_KP_1), "\x1bOq");
    s->send_signal(sig);
    const auto end = s->wait_exit(kScreenTimeout);
    ASSERT_TRUE(end.has_value());
    ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
    EXPECT_TRUE(keys_in_normal_mode(*s));
    EXPECT_EQ(folder.changes(), "");
  }
}

// A count typed on the numeric keypad and ended with its Enter; then the
// break end after Ctrl+C, which gives the normal mode back as well.
TEST(KeypadMode, ACountTypedOnTheKeypad) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  for (const int key : {VTERM_KEY_KP_2, VTERM_KEY_KP_0, VTERM_KEY_KP_7, VTERM_KEY_KP_ENTER})
    s->send(s->screen().key_sequence(key));
  ASSERT_TRUE(reach_menu(*s));
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 207));
  s->send("b\x03");
  ASSERT_TRUE(s->wait_until(
      [&] {
        return s->flowing_text().find("Hit any key to return to system") != std::string::npos;
      },
      kScreenTimeout))
      << s->screen_text();
  ASSERT_TRUE(answer_key_prompt(*s, "x").has_value());
  ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
  EXPECT_TRUE(keys_in_normal_mode(*s));
}

// st outside keypad transmit mode: Home ESC [ H, Delete ESC [ P, Insert
// ESC [ 4 h, Ctrl+End ESC [ J. From 1234: Home, Delete gives 234; Insert,
// 9 gives 9234; Right, Ctrl+End gives 92; Enter stores 92.
TEST(KeypadMode, StsOwnEditingKeysEditTheCount) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  const std::string prompt = std::string(kCountPrompt) + "? ";
  s->send("1234\x1b[H\x1b[P");
  ASSERT_TRUE(
      s->wait_until([&] { return s->row_text_trimmed(20) == prompt + "234"; }, kScreenTimeout))
      << s->screen_text();
  s->send("\x1b[4h9\x1b[C\x1b[J");
  ASSERT_TRUE(
      s->wait_until([&] { return s->row_text_trimmed(20) == prompt + "92"; }, kScreenTimeout))
      << s->screen_text();
  s->send("\r");
  ASSERT_TRUE(reach_menu(*s));
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 92));
}

}  // namespace
}  // namespace addon::testing
