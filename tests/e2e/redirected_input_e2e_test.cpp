// The built programs with standard input redirected: what one program does
// not read stays for the next, and endless input neither fills the memory
// nor keeps a signal from ending the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "program_runs.h"

namespace addon::testing {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<PtySession> start_reading(const DataFolder& folder, Program program, int stdin_fd) {
  PtySession::Options options;
  options.program = program_path(program);
  options.working_directory = folder.dir().path();
  options.stdin_fd = stdin_fd;
  return std::make_unique<PtySession>(options);
}

// `{ SUBEDIT; FREQGEN; } < keys` with keys holding Z, a line end, y5: the
// editor takes only its menu line, and the utility finds y and 5.
TEST(SharedRedirectedInput, EachProgramTakesOnlyWhatItUses) {
  DataFolder folder;
  const auto keys = folder.dir().path() / "keys";
  std::ofstream(keys, std::ios::binary) << "Z\ny5";
  const int fd = ::open(keys.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);

  auto editor = start_reading(folder, Program::kSubedit, fd);
  const auto editor_end = editor->wait_exit(kScreenTimeout);
  ASSERT_TRUE(editor_end.has_value()) << editor->screen_text();
  EXPECT_TRUE(editor_end->exited) << describe_end(editor_end);
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 2) << "the editor read past its line";

  auto utility = start_reading(folder, Program::kFreqgen, fd);
  const auto utility_end = utility->wait_exit(kScreenTimeout);
  ASSERT_TRUE(utility_end.has_value()) << utility->screen_text();
  EXPECT_TRUE(utility_end->exited) << describe_end(utility_end);
  ::close(fd);
  EXPECT_EQ(folder.dir().read_file("TPN.fil"), folder.tpn_with_code(8));
}

// The resident set size of a running process in KB, 0 when unknown.
long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return 0;
}

// Takes in the program's output for the whole of the time given.
void run_for(PtySession& s, std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) s.pump(10ms);
}

class EndlessInput : public ::testing::TestWithParam<Program> {};

// `SUBEDIT < /dev/zero`, `FREQGEN < /dev/zero`: the programs take the NUL
// keys one by one (a key without use: the editor beeps, the utility
// ignores it) and their memory stays as it was; SIGTERM ends them.
TEST_P(EndlessInput, MemoryStaysFlatAndSigtermEndsTheProgram) {
  DataFolder folder;
  const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(zero, 0);
  auto s = start_reading(folder, GetParam(), zero);
  ::close(zero);
  run_for(*s, 300ms);
  const long early = resident_kb(s->pid());
  run_for(*s, 700ms);
  const long late = resident_kb(s->pid());
  ASSERT_FALSE(s->has_ended()) << s->screen_text();
  ASSERT_GT(early, 0);
  ASSERT_GT(late, 0);
#if !defined(__SANITIZE_ADDRESS__)
  // (The address sanitizer keeps freed memory aside for a while, so its
  // build grows for reasons of its own.)
  EXPECT_LT(late - early, 1024) << "resident " << early << " KB, then " << late << " KB";
#endif

  // How soon the end comes is a figure for the benchmarks; here it must
  // come at all, while the input keeps coming.
  s->send_signal(SIGTERM);
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "SIGTERM did not end the program";
  EXPECT_TRUE(end->signalled) << describe_end(end);
  EXPECT_EQ(end->signal, SIGTERM);
  EXPECT_EQ(folder.changes(), "");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EndlessInput,
                         ::testing::Values(Program::kSubedit, Program::kFreqgen),
                         [](const ::testing::TestParamInfo<Program>& p) {
                           return p.param == Program::kSubedit ? "Subedit" : "Freqgen";
                         });

}  // namespace
}  // namespace addon::testing
