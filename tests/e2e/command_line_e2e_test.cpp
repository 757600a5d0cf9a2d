// The built programs asked for their usage and version: the answer on
// standard output, status 0 (1 when it cannot be written), and no file
// made or touched; a folder or a data file names the folder to work in;
// any other argument is refused on standard error with status 2, before
// any file is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "captured_run.h"
#include "data_files.h"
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
    {"SUBEDIT", Program::kSubedit,
     "Usage: SUBEDIT [FOLDER | FOLDER/Randplan.fil | FOLDER/TPN.fil]\n", "Randplan.fil"},
    {"FREQGEN", Program::kFreqgen, "Usage: FREQGEN [FOLDER | FOLDER/TPN.fil]\n", "TPN.FIL"},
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
    const std::string example = "For example: " + std::string(p.name) + " --set";
    for (const std::string& part :
         {std::string("in the current"), std::string("Keys:"),
          std::string("at least 80 columns and 24 rows"), std::string("For scripts"), example,
          std::string("exit status is 0 whenever"), std::string("2 for\na wrong argument")}) {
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

// The answer that cannot be written, to a full device or a closed
// output: one line on standard error and status 1.
TEST_P(CommandLine, AnAnswerThatCannotBeWrittenEndsWithStatusOne) {
  const ProgramCase& p = GetParam();
  for (const char* request : {"--help", "--version"}) {
    for (const char* redirection : {">/dev/full", ">&-"}) {
      SCOPED_TRACE(std::string(request) + " " + redirection);
      TempDir dir;
      const CapturedRun run =
          run_captured({"/bin/sh", "-c", "exec \"$0\" \"$1\" " + std::string(redirection),
                        program_path(p.program), request},
                       dir.path());
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.errors, std::string(p.name) + ": standard output could not be written\n");
      EXPECT_TRUE(folder_entries(dir.path()).empty()) << "a file was made";
    }
  }
}

// Mistyped options, paths that name nothing to work in, arguments that do
// not go together: one line on standard error naming the first, status 2,
// nothing on standard output, and no data file made.
TEST_P(CommandLine, AWrongArgumentIsRefusedBeforeAFileIsMade) {
  const ProgramCase& p = GetParam();
  const std::string name = p.name;
  const std::string data_files =
      p.program == Program::kSubedit ? "Randplan.fil or TPN.fil" : "TPN.fil";
  const struct {
    std::vector<std::string> arguments;
    std::string problem;
  } kRefused[] = {
      {{"--helpx"}, "unknown argument '--helpx'"},
      {{"-v"}, "unknown argument '-v'"},
      {{"--HELP"}, "unknown argument '--HELP'"},
      {{"-help"}, "unknown argument '-help'"},
      {{"--version", "--verbose"}, "unknown argument '--verbose'"},
      {{"foo"}, "no such folder or file 'foo'"},
      {{"/?"}, "no such folder or file '/?'"},
      {{""}, "no such folder or file ''"},
      {{"sub/missing/Randplan.fil"}, "no such folder or file 'sub/missing/Randplan.fil'"},
      {{"sub/notes.txt"}, "'sub/notes.txt' is neither a folder nor " + data_files},
      {{"sub", "sub"}, "one folder or file only, not also 'sub'"},
      {{"x", "-h"}, "'-h' goes with no other argument"},
      {{"--help", "sub"}, "'--help' goes with no other argument"},
      // The C1 controls of a name show as '?', raw and in UTF-8.
      {{"a\x9b"
        "2J\xc2\x9b"
        "b"},
       "no such folder or file 'a?2J?b'"},
  };
  for (const auto& refused : kRefused) {
    SCOPED_TRACE(refused.problem);
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    dir.write_file("sub/notes.txt", {'x'});
    const CapturedRun run =
        run_with_arguments(program_path(p.program), refused.arguments, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, name + ": " + refused.problem + "; try '" + name + " --help'\n");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(folder_entries(dir.path() / "sub"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"sub"}) << "a file was made";
  }
}

// A folder, or one of the program's data files in any letter case, names
// the folder it works in: on empty redirected input it draws its first
// screen from that folder's files and makes nothing where it was started.
TEST_P(CommandLine, AFolderOrADataFileNamesTheFolderToWorkIn) {
  const ProgramCase& p = GetParam();
  std::vector<std::string> forms = {"games", "games/", "./games/TPN.fil", "games/tpn.FIL"};
  if (p.program == Program::kSubedit) {
    forms.insert(forms.end(), {"games/Randplan.fil", "games/RANDPLAN.FIL"});
  }
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "games");
    // Count 42 for folder A; frequency code 20 (the 10 % level).
    dir.write_file("games/TPN.fil", make_tpn_image(4096, 20));
    dir.write_file("games/Randplan.fil", make_randplan_image({{17, 42}}));
    const CapturedRun run = run_with_arguments(program_path(p.program), {form}, dir.path());
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string shown = p.program == Program::kSubedit
                                  ? " Folder 109E ( 109E3 )      42      A"
                                  : "generated at a  10 % frequency";
    EXPECT_NE(run.output.find(shown), std::string::npos) << run.output;
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"games"});
  }
  // FREQGEN's folder is not named by the editor's file.
  if (p.program == Program::kFreqgen) {
    TempDir dir;
    dir.write_file("Randplan.fil", {});
    const CapturedRun run =
        run_with_arguments(program_path(p.program), {"Randplan.fil"}, dir.path());
    EXPECT_EQ(run.status, 2);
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
