// The built programs asked for their usage and version: the answer on
// standard output, status 0, and no file made or touched; any other
// argument is refused on standard error with status 2, before any file is
// made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "captured_run.h"
#include "program_runs.h"

namespace addon::testing {
namespace {

// The program in `dir` with the arguments (see run_captured).
CapturedRun run_with_arguments(const char* program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& dir) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_captured(argv, dir);
}

std::vector<std::string> folder_entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

struct ProgramCase {
  const char* name;
  Program program;
  const char* usage_start;
  const char* data_file;  // the file it opens first, created when missing
};

void PrintTo(const ProgramCase& p, std::ostream* out) { *out << p.name; }

constexpr ProgramCase kPrograms[] = {
    {"SUBEDIT", Program::kSubedit, "Usage: SUBEDIT [-h | --help | --version]\n", "Randplan.fil"},
    {"FREQGEN", Program::kFreqgen, "Usage: FREQGEN [-h | --help | --version]\n", "TPN.FIL"},
};

class CommandLine : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CommandLine, HelpPrintsTheUsageAndTouchesNoFile) {
  const ProgramCase& p = GetParam();
  for (const auto& args : {std::vector<std::string>{"--help"}, {"-h"}, {"-h", "--version"}}) {
    TempDir dir;
    const CapturedRun run = run_with_arguments(program_path(p.program), args, dir.path());
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_EQ(run.output.rfind(p.usage_start, 0), 0u) << run.output;
    // What a user needs before starting it: the file, the keys, the terminal.
    for (const char* part : {"in the current", "Keys:", "at least 80 columns and 24 rows",
                             "exit status is 0 whenever", "2 for an unknown"}) {
      EXPECT_NE(run.output.find(part), std::string::npos) << part << " missing:\n" << run.output;
    }
    // Plain text only: no escape sequence, no terminal control byte.
    for (char c : run.output) EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << int{c};
    EXPECT_TRUE(folder_entries(dir.path()).empty()) << "a file was made";
  }
}

TEST_P(CommandLine, VersionPrintsTheNameAndTheProjectVersion) {
  const ProgramCase& p = GetParam();
  TempDir dir;
  const CapturedRun run = run_with_arguments(program_path(p.program), {"--version"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, std::string(p.name) + " " + PROJECT_VERSION + "\n");
  EXPECT_TRUE(folder_entries(dir.path()).empty()) << "a file was made";
}

// Mistyped options and words: one line on standard error naming the
// first, status 2, nothing on standard output, and no data file made.
TEST_P(CommandLine, AnyOtherArgumentIsRefusedBeforeAFileIsMade) {
  const ProgramCase& p = GetParam();
  const struct {
    std::vector<std::string> arguments;
    const char* named;
  } kRefused[] = {
      {{"--helpx"}, "--helpx"},
      {{"-v"}, "-v"},
      {{"--HELP"}, "--HELP"},
      {{"foo"}, "foo"},
      {{"/?"}, "/?"},
      {{"-help"}, "-help"},
      {{""}, ""},
      {{"x", "-h"}, "x"},
      {{"--version", "--verbose"}, "--verbose"},
  };
  for (const auto& refused : kRefused) {
    SCOPED_TRACE(refused.named);
    TempDir dir;
    const CapturedRun run =
        run_with_arguments(program_path(p.program), refused.arguments, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, std::string(p.name) + ": unknown argument '" + refused.named +
                              "'; try '" + p.name + " --help'\n");
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(folder_entries(dir.path()).empty()) << "a file was made";
  }
}

// Without arguments the program runs: on empty redirected input it draws
// its first screen and ends, having made its data file.
TEST_P(CommandLine, WithoutArgumentsTheProgramRuns) {
  const ProgramCase& p = GetParam();
  TempDir dir;
  const CapturedRun run = run_with_arguments(program_path(p.program), {}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_NE(run.output.find("S T O R M V A L E"), std::string::npos) << run.output;
  EXPECT_TRUE(dir.exists(p.data_file)) << "the program did not run";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CommandLine, ::testing::ValuesIn(kPrograms),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace addon::testing
