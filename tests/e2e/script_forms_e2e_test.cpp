// The built programs' scripting forms: what --list and --show print after
// changes made on the screens, that they need no terminal at all, and
// every error with its status, nothing written and nothing created.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "captured_run.h"
#include "program_runs.h"

namespace addon::testing {
namespace {

CapturedRun run_in(Program program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& dir) {
  std::vector<std::string> argv{program_path(program)};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_captured(argv, dir);
}

// Only the lines of a script's output: printable text, tabs and line ends,
// no escape sequence and no other control byte.
::testing::AssertionResult plain_lines(const std::string& text) {
  for (const char c : text) {
    if (c != '\t' && c != '\n' && (c < ' ' || c > '~'))
      return ::testing::AssertionFailure() << "byte " << int{c} << " in " << text;
  }
  return ::testing::AssertionSuccess();
}

// Changes made on the screens, in a terminal, then read back by the
// scripting forms from another folder.
TEST(ScriptForms, ListAndShowTellWhatTheScreensStored) {
  const DataFolder data;
  {
    auto s = data.start(Program::kSubedit);
    ASSERT_TRUE(reach_count_prompt(*s));  // folder A
    s->send("77\r");
    ASSERT_TRUE(reach_menu(*s));
    s->send("z\r");
    ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
  }
  {
    auto s = data.start(Program::kFreqgen);
    ASSERT_TRUE(reach_levels(*s));
    s->send("8");
    ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
  }
  const TempDir elsewhere;
  const std::string folder = data.dir().path().string();
  const CapturedRun list = run_in(Program::kSubedit, {"--list", folder}, elsewhere.path());
  EXPECT_EQ(list.status, 0) << list.errors;
  EXPECT_TRUE(plain_lines(list.output));
  // 25 lines in menu order; A holds the new count, B, C and D theirs.
  EXPECT_EQ(list.output.rfind("A\t109E\t77\nB\t109G\t2\nC\t109K\t5\nD\t110C\t4\n", 0), 0u)
      << list.output;
  EXPECT_EQ(std::count(list.output.begin(), list.output.end(), '\n'), 25);
  EXPECT_NE(list.output.find("\nY\tTYPH\t"), std::string::npos) << list.output;

  const CapturedRun show = run_in(Program::kFreqgen, {"--show", folder}, elsewhere.path());
  EXPECT_EQ(show.status, 0) << show.errors;
  EXPECT_EQ(show.output,
            "8\tAt the moment, 'no-enemy-aircraft' missions are generated at a  75 % frequency\n");
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

// A code that is none of the ten levels.
TEST(ScriptForms, ShowNamesACodeOfNoLevel) {
  TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image(4096, 99));
  const CapturedRun show = run_in(Program::kFreqgen, {"--show"}, dir.path());
  EXPECT_EQ(show.status, 0);
  EXPECT_EQ(show.output, "-\tnone of the ten\n");
}

// With every standard stream closed, and no terminal anywhere, the forms
// still store and nothing lands in the data files that a closed
// descriptor's number might have given them.
TEST(ScriptForms, NeedNoTerminalAndNoStandardStream) {
  const DataFolder data;
  const std::string folder = data.dir().path().string();
  const TempDir elsewhere;
  const std::string closed = " <&- >&- 2>&-";
  const CapturedRun set =
      run_captured({"/bin/sh", "-c",
                    "\"$0\" --set a=200 --set TYPH=9 \"$1\"" + closed +
                        "; s1=$?; \"$2\" --set 0 \"$1\"" + closed + "; echo $s1 $?",
                    program_path(Program::kSubedit), folder, program_path(Program::kFreqgen)},
                   elsewhere.path());
  EXPECT_EQ(set.output, "0 0\n") << set.errors;
  std::vector<std::uint8_t> want = data.randplan_with(kRecordOfA, 200);
  const int kRecordOfY = 14;
  const std::size_t at = randplan_count_position(kRecordOfY) - 1;
  const std::vector<std::uint8_t> y = data.randplan_with(kRecordOfY, 9);
  for (std::size_t i = 0; i < 5; ++i) want[at + i] = y[at + i];
  EXPECT_EQ(data.dir().read_file("Randplan.fil"), want);
  EXPECT_EQ(data.dir().read_file("TPN.fil"), data.tpn_with_code(0));
  // The list, with standard input closed and its output in a pipe: only
  // the lines, no escape sequence.
  const CapturedRun list = run_captured(
      {"/bin/sh", "-c", "exec \"$0\" --list \"$1\" <&-", program_path(Program::kSubedit), folder},
      elsewhere.path());
  EXPECT_EQ(list.status, 0);
  EXPECT_TRUE(plain_lines(list.output));
  EXPECT_EQ(list.output.substr(0, 11), "A\t109E\t200\n");
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

// Each error: its line on standard error, its status, and neither data
// file changed nor any file made.
TEST(ScriptForms, EveryErrorWritesNothingAndCreatesNothing) {
  const struct {
    const char* what;
    Program program;
    std::vector<std::string> arguments;
    int status;
    std::string errors;
    // What the data folder holds: both files, one of them missing, the
    // table damaged at a position, or cut short.
    const char* missing = "";
    int damaged_at = 0;
    std::size_t tpn_length = 4096;
  } kCases[] = {
      {"RandplanMissing",
       Program::kSubedit,
       {"--set", "A=5"},
       1,
       "SUBEDIT: Randplan.fil: File not found\n",
       "Randplan.fil"},
      {"ListWithRandplanMissing",
       Program::kSubedit,
       {"--list"},
       1,
       "SUBEDIT: Randplan.fil: File not found\n",
       "Randplan.fil"},
      {"TableMissing",
       Program::kSubedit,
       {"--set", "A=5"},
       1,
       "SUBEDIT: TPN.fil: File not found\n",
       "TPN.fil"},
      {"TableDamaged",
       Program::kSubedit,
       {"--set", "B=6", "--set", "A=7"},
       1,
       "SUBEDIT: TPN.fil: the byte table does not hold 7 at position 8\n",
       "",
       8},
      {"TableTooShort",
       Program::kSubedit,
       {"--set", "A=200"},
       1,
       "SUBEDIT: TPN.fil: the byte table does not hold 200 at position 201\n",
       "",
       0,
       100},
      {"FreqgenTableMissing",
       Program::kFreqgen,
       {"--show"},
       1,
       "FREQGEN: TPN.FIL: File not found\n",
       "TPN.fil"},
      {"FreqgenSetTableMissing",
       Program::kFreqgen,
       {"--set", "4"},
       1,
       "FREQGEN: TPN.FIL: File not found\n",
       "TPN.fil"},
      {"FreqgenTableDamaged",
       Program::kFreqgen,
       {"--set", "1"},
       1,
       "FREQGEN: TPN.FIL: the byte table does not hold 80 at position 81\n",
       "",
       81},
      {"LetterOfNoFolder",
       Program::kSubedit,
       {"--set", "A=5", "--set", "Z=5"},
       2,
       "SUBEDIT: no folder 'Z': give a letter A to Y or a folder code; try 'SUBEDIT --help'\n"},
      {"CountZero",
       Program::kSubedit,
       {"--set", "A=0"},
       2,
       "SUBEDIT: the count in 'A=0' is not a number from 1 to 255; try 'SUBEDIT --help'\n"},
      {"CountTooLarge",
       Program::kSubedit,
       {"--set", "A=5", "--set", "b=256"},
       2,
       "SUBEDIT: the count in 'b=256' is not a number from 1 to 255; try 'SUBEDIT --help'\n"},
      {"CountNotDigits",
       Program::kSubedit,
       {"--set", "A=+5"},
       2,
       "SUBEDIT: the count in 'A=+5' is not a number from 1 to 255; try 'SUBEDIT --help'\n"},
      {"CountEmpty",
       Program::kSubedit,
       {"--set", "A="},
       2,
       "SUBEDIT: the count in 'A=' is not a number from 1 to 255; try 'SUBEDIT --help'\n"},
      {"NoEquals",
       Program::kSubedit,
       {"--set", "A5"},
       2,
       "SUBEDIT: '--set' takes LETTER=COUNT, not 'A5'; try 'SUBEDIT --help'\n"},
      {"SetWithoutValue",
       Program::kSubedit,
       {"--set", "A=5", "--set"},
       2,
       "SUBEDIT: '--set' needs a value; try 'SUBEDIT --help'\n"},
      {"ListAndSet",
       Program::kSubedit,
       {"--list", "--set", "A=5"},
       2,
       "SUBEDIT: '--list' and '--set' go separately; try 'SUBEDIT --help'\n"},
      {"ShowIsFreqgens",
       Program::kSubedit,
       {"--show"},
       2,
       "SUBEDIT: unknown argument '--show'; try 'SUBEDIT --help'\n"},
      {"LevelTen",
       Program::kFreqgen,
       {"--set", "10"},
       2,
       "FREQGEN: '--set' takes a digit 0 to 9, not '10'; try 'FREQGEN --help'\n"},
      {"LevelLetter",
       Program::kFreqgen,
       {"--set", "a"},
       2,
       "FREQGEN: '--set' takes a digit 0 to 9, not 'a'; try 'FREQGEN --help'\n"},
      {"TwoLevels",
       Program::kFreqgen,
       {"--set", "1", "--set", "2"},
       2,
       "FREQGEN: '--set' is given twice; try 'FREQGEN --help'\n"},
      {"ShowAndSet",
       Program::kFreqgen,
       {"--set", "1", "--show"},
       2,
       "FREQGEN: '--show' and '--set' go separately; try 'FREQGEN --help'\n"},
      {"ListIsSubedits",
       Program::kFreqgen,
       {"--list"},
       2,
       "FREQGEN: unknown argument '--list'; try 'FREQGEN --help'\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directory(dir.path() / "games");
    std::vector<std::uint8_t> tpn = make_tpn_image(c.tpn_length);
    if (c.damaged_at > 0) tpn[static_cast<std::size_t>(c.damaged_at) - 1] = 0;
    const std::vector<std::uint8_t> plan = make_randplan_image(small_dialog_counts());
    if (std::string(c.missing) != "TPN.fil") dir.write_file("games/TPN.fil", tpn);
    if (std::string(c.missing) != "Randplan.fil") dir.write_file("games/Randplan.fil", plan);
    // The folder first: it may stand anywhere among the options.
    std::vector<std::string> arguments = {"games"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CapturedRun run = run_in(c.program, arguments, dir.path());
    EXPECT_EQ(run.status, c.status);
    // A file error names the file in the folder as given.
    std::string errors = c.errors;
    if (c.status == 1) errors.insert(errors.find(": ") + 2, "games/");
    EXPECT_EQ(run.errors, errors);
    EXPECT_EQ(run.output, "");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path() / "games"))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), *c.missing == '\0' ? 2u : 1u) << "a file was made";
    if (std::string(c.missing) != "TPN.fil") {
      EXPECT_EQ(dir.read_file("games/TPN.fil"), tpn);
    }
    if (std::string(c.missing) != "Randplan.fil") {
      EXPECT_EQ(dir.read_file("games/Randplan.fil"), plan);
    }
  }
}

// A Randplan.fil that the user may only read: the failure report's
// message and the file, status 1, the file unchanged.
TEST(ScriptForms, AReadOnlyFileGivesTheAccessError) {
  TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image());
  const std::vector<std::uint8_t> plan = make_randplan_image(small_dialog_counts());
  dir.write_file("Randplan.fil", plan);
  std::filesystem::permissions(dir.path() / "Randplan.fil",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  // Root writes whatever the modes say: the run is as user nobody where
  // the tests run as root, with a copy of the program that the user can
  // reach.
  std::vector<std::string> argv{program_path(Program::kSubedit), "--set", "A=5"};
  if (::geteuid() == 0) {
    if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0)
      GTEST_SKIP() << "cannot run as user 65534 here";
    namespace fs = std::filesystem;
    const fs::path copy = dir.path() / "SUBEDIT";
    fs::copy_file(program_path(Program::kSubedit), copy);
    fs::permissions(dir.path(), fs::perms::all);
    argv = {"/bin/sh", "-c",
            "exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" --set A=5",
            copy.string()};
  }
  const CapturedRun run = run_captured(argv, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "SUBEDIT: Randplan.fil: Path/File access error\n");
  EXPECT_EQ(dir.read_file("Randplan.fil"), plan);
}

}  // namespace
}  // namespace addon::testing
