// The programs started with standard descriptors closed (`<&-`, `>&-`):
// a closed input is input that has ended, a closed output throws the
// screen away, and no file the program opens takes their place.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "program_runs.h"

namespace addon::testing {
namespace {

std::unique_ptr<PtySession> start_with(const DataFolder& folder, Program program, int stdin_fd,
                                       int stdout_fd) {
  PtySession::Options options;
  options.program = program_path(program);
  options.working_directory = folder.dir().path();
  options.stdin_fd = stdin_fd;
  options.stdout_fd = stdout_fd;
  return std::make_unique<PtySession>(options);
}

// `SUBEDIT <&-` on a terminal: the menu's line input finds its input
// ended and ends with error 62, without the key prompt.
TEST(ClosedStandardInput, TheEditorEndsWithInputPastEndOfFile) {
  DataFolder folder;
  auto s = start_with(folder, Program::kSubedit, PtySession::Options::kClosed,
                      PtySession::Options::kTerminal);
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "the program waits\n" << s->screen_text();
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
  ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
  const std::regex report(
      "Input past end of file in module SUBEDIT  at address [0-9A-F]{4}:[0-9A-F]{4}");
  EXPECT_TRUE(std::regex_search(s->screen_text(), report)) << s->screen_text();
  EXPECT_EQ(s->screen_text().find("Hit any key"), std::string::npos) << s->screen_text();
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()));
  EXPECT_EQ(folder.changes(), "");
}

// `FREQGEN <&-`: the key poll finds the input ended and the program ends
// normally after its first screen, storing nothing.
TEST(ClosedStandardInput, TheUtilityEndsNormallyAtItsQuestion) {
  DataFolder folder;
  auto s = start_with(folder, Program::kFreqgen, PtySession::Options::kClosed,
                      PtySession::Options::kTerminal);
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "the program waits\n" << s->screen_text();
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
  ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
  EXPECT_NE(s->row_text(22).find("missions ? <Y/N>"), std::string::npos) << s->screen_text();
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()));
  EXPECT_EQ(folder.changes(), "");
}

// `FREQGEN <&- >&-`: its own wake-up pipe must not become its keyboard and
// screen. The key poll finds the input ended and the program ends
// normally, writing nothing.
TEST(ClosedStandardInputAndOutput, TheUtilityEndsWithoutStoringALevel) {
  DataFolder folder;
  auto s = start_with(folder, Program::kFreqgen, PtySession::Options::kClosed,
                      PtySession::Options::kClosed);
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "the program waits";
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(folder.changes(), "");
}

// `FREQGEN >&-` with the keyboard on the terminal: the screen is thrown
// away, the keys still work, and the chosen level is stored.
TEST(ClosedStandardOutput, TheUtilityStillTakesItsKeysFromTheTerminal) {
  DataFolder folder;
  auto s = start_with(folder, Program::kFreqgen, PtySession::Options::kTerminal,
                      PtySession::Options::kClosed);
  ASSERT_TRUE(wait_sleeping(*s));
  ASSERT_TRUE(send_and_wait_taken(*s, "y"));
  s->send("5");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "the program waits";
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(folder.dir().read_file("TPN.fil"), folder.tpn_with_code(8));
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()));
  EXPECT_EQ(s->screen_text().find("missions"), std::string::npos)
      << "the screen reached the terminal";
}

}  // namespace
}  // namespace addon::testing
