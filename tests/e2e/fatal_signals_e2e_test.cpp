// Every way a signal can end the programs gives the terminal back: the
// signals sent from outside that end a process by default; and the two
// that must not kill the program: a write to an output whose reader has
// gone (SIGPIPE), after which the program goes on with nothing shown, and
// a write over the file size limit, which must fail like a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <tuple>

#include "program_runs.h"

namespace addon::testing {
namespace {

struct NamedSignal {
  const char* name;
  int number;
};

void PrintTo(const NamedSignal& sig, std::ostream* out) { *out << sig.name; }

// The ending signals beyond the ones the signal tests of every wait cover.
const std::array<NamedSignal, 10> kMoreEndingSignals = {{
    {"SIGUSR1", SIGUSR1},
    {"SIGUSR2", SIGUSR2},
    {"SIGALRM", SIGALRM},
    {"SIGVTALRM", SIGVTALRM},
    {"SIGPROF", SIGPROF},
    {"SIGABRT", SIGABRT},
    {"SIGSEGV", SIGSEGV},
    {"SIGBUS", SIGBUS},
    {"SIGXCPU", SIGXCPU},
    {"SIGRTMIN", SIGRTMIN},
}};

// One line input and one key poll: the two kinds of wait.
const std::array<WaitPoint, 2> kTwoWaits = {kWaitPoints[2], kWaitPoints[4]};

class MoreEndingSignals : public ::testing::TestWithParam<std::tuple<WaitPoint, NamedSignal>> {
 protected:
  static void SetUpTestSuite() {
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = 0;  // SIGABRT, SIGSEGV and SIGBUS would leave a core file
    ::setrlimit(RLIMIT_CORE, &limit);
  }
};

TEST_P(MoreEndingSignals, DiesOfTheSignalAndGivesTheTerminalBack) {
  const auto& [wait, sig] = GetParam();
  DataFolder folder;
  auto s = folder.start(wait.program);
  ASSERT_TRUE(reach(*s, wait.kind));
  ASSERT_TRUE(wait_sleeping(*s)) << "state " << s->process_state();
  ASSERT_TRUE(is_raw(s->settings_now()));

  ASSERT_TRUE(dies_of_signal(*s, sig.number));
  expect_terminal_given_back(*s);
  EXPECT_EQ(folder.changes(), "");
}

INSTANTIATE_TEST_SUITE_P(TwoWaits, MoreEndingSignals,
                         ::testing::Combine(::testing::ValuesIn(kTwoWaits),
                                            ::testing::ValuesIn(kMoreEndingSignals)),
                         [](const ::testing::TestParamInfo<MoreEndingSignals::ParamType>& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::get<1>(p.param).name;
                         });

// `SUBEDIT | head -c 10`, then keys: the screen goes to a pipe whose
// reader has ended, and the writes fail there without killing the
// program. The keys still act (the count is stored), the program ends
// with status 0 and the keyboard (the terminal) gets its settings back.
TEST(OutputReaderGone, TheEditorGoesOnAndItsKeysStillAct) {
  DataFolder folder;
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  PtySession::Options options;
  options.program = SUBEDIT_PATH;
  options.working_directory = folder.dir().path();
  options.stdout_fd = out[1];
  PtySession s(options);
  ::close(out[1]);
  // The first screen arrives in the pipe, then the program waits raw.
  char first[10];
  ASSERT_EQ(::read(out[0], first, sizeof first), static_cast<ssize_t>(sizeof first));
  ASSERT_TRUE(wait_sleeping(s));
  ASSERT_TRUE(s.wait_until([&] { return is_raw(s.settings_now()); }, kScreenTimeout));
  ::close(out[0]);

  for (const char* keys : {"a\r", "y", "7\r"}) ASSERT_TRUE(send_and_wait_taken(s, keys)) << keys;
  s.send("z\r");
  const auto end = s.wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "the program did not end";
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
  EXPECT_TRUE(s.wait_output_end(kScreenTimeout));
  EXPECT_TRUE(same_terminal_settings(s.settings_now(), s.settings_at_start()))
      << "now:    " << describe_terminal_settings(s.settings_now());
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 7));
}

// `(printf 'a\n'; sleep 1; printf 'y7\nz\n') | SUBEDIT | head -c 10`: no
// terminal on either side; head has gone by the time the rest of the keys
// come, and they still act: the count is stored and the status is 0.
TEST(OutputReaderGone, RedirectedKeysStillActAfterTheReaderHasGone) {
  DataFolder folder;
  const std::string status_file = (folder.dir().path() / "status").string();
  const std::string script = (folder.dir().path() / "run.sh").string();
  std::ofstream(script) << "(printf 'a\\n'; sleep 1; printf 'y7\\nz\\n') | '" << SUBEDIT_PATH
                        << "' | head -c 10 >/dev/null\necho ${PIPESTATUS[1]} > '" << status_file
                        << "'\n";
  ASSERT_EQ(
      std::system(("cd '" + folder.dir().path().string() + "' && bash '" + script + "' </dev/null")
                      .c_str()),
      0);
  std::ifstream status(status_file);
  int code = -1;
  status >> code;
  EXPECT_EQ(code, 0) << "128 + 13 is death by SIGPIPE";
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 7));
}

int report_row(const PtySession& s, const std::string& message, const std::string& module) {
  const std::regex report(message + " in module " + module + " at address [0-9A-F]{4}:[0-9A-F]{4}");
  for (int row = 1; row <= s.rows(); ++row) {
    if (std::regex_match(s.row_text_trimmed(row), report)) return row;
  }
  return 0;
}

// `(ulimit -f 0; exec FREQGEN)`: the write of the chosen level goes over
// the limit. It fails like a write to a full disk, with the report and the
// key prompt, and the file stays as it was.
TEST(FileSizeLimit, AWriteOverTheLimitEndsWithDiskFull) {
  DataFolder folder;
  PtySession::Options options;
  options.program = FREQGEN_PATH;
  options.working_directory = folder.dir().path();
  options.file_size_limit = 0;
  PtySession s(options);
  ASSERT_TRUE(reach_levels(s));
  s.send("5");
  ASSERT_TRUE(
      s.wait_until([&] { return report_row(s, "Disk full", "FREQGEN ") > 0; }, kScreenTimeout))
      << s.screen_text();
  ASSERT_TRUE(s.wait_until(
      [&] { return s.screen_text().find("Hit any key to return to system") != std::string::npos; },
      kScreenTimeout))
      << s.screen_text();
  const auto end = answer_key_prompt(s, "x");
  ASSERT_TRUE(end.has_value()) << s.screen_text();
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
  expect_terminal_given_back(s);
  EXPECT_EQ(folder.changes(), "");
}

// The write that fails in the middle of a change leaves the program at the
// key prompt; the change is over, so an ending signal acts there at once
// instead of waiting for a key.
TEST(FileSizeLimit, AnEndingSignalAtThePromptAfterTheFailedWriteActsAtOnce) {
  DataFolder folder;
  PtySession::Options options;
  options.program = FREQGEN_PATH;
  options.working_directory = folder.dir().path();
  options.file_size_limit = 0;
  PtySession s(options);
  ASSERT_TRUE(reach_levels(s));
  s.send("5");
  ASSERT_TRUE(s.wait_until(
      [&] { return s.screen_text().find("Hit any key to return to system") != std::string::npos; },
      kScreenTimeout))
      << s.screen_text();
  ASSERT_TRUE(dies_of_signal(s, SIGTERM));
  expect_terminal_given_back(s);
  EXPECT_EQ(folder.changes(), "");
}

}  // namespace
}  // namespace addon::testing
