// The command line: the requests for the usage and the version, the
// scripting options, the one folder or data file, and every wrong argument
// refused with the one line that names it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "run/command_line.h"
#include "temp_dir.h"

namespace addon {
namespace {

constexpr HelpForms kPosix = HelpForms::kDashesOnly;
constexpr HelpForms kWindows = HelpForms::kWithSlashQuestion;
constexpr CommandLineRequest kRun = CommandLineRequest::kRun;
constexpr CommandLineRequest kUsage = CommandLineRequest::kUsage;
constexpr CommandLineRequest kVersion = CommandLineRequest::kVersion;
constexpr CommandLineRequest kScript = CommandLineRequest::kScript;
constexpr CommandLineRequest kWrong = CommandLineRequest::kWrongArgument;

constexpr std::array<ScriptOption, 2> kOptions{{{"--list", false}, {"--set", true}}};

struct Arguments {
  const char* what;
  std::vector<std::string> arguments;
  HelpForms forms;
  CommandLineRequest request;
  const char* path_or_problem;  // the path (kRun, kScript) or the problem (kWrong)
};

void PrintTo(const Arguments& a, std::ostream* out) { *out << a.what; }

class CommandLineTest : public ::testing::TestWithParam<Arguments> {};

TEST_P(CommandLineTest, SortsTheArgumentsOrNamesWhatIsWrong) {
  const Arguments& a = GetParam();
  const CommandLineAnswer answer = read_command_line(a.arguments, kOptions, a.forms);
  EXPECT_EQ(answer.request, a.request);
  if (a.request == kWrong) {
    EXPECT_EQ(answer.problem, a.path_or_problem);
  } else {
    EXPECT_EQ(answer.path, a.path_or_problem);
    EXPECT_EQ(answer.path_given, *a.path_or_problem != '\0');
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        Arguments{"None", {}, kPosix, kRun, ""}, Arguments{"ShortHelp", {"-h"}, kPosix, kUsage, ""},
        Arguments{"LongHelp", {"--help"}, kPosix, kUsage, ""},
        Arguments{"Version", {"--version"}, kPosix, kVersion, ""},
        Arguments{"FirstRequestDecides", {"--version", "-h"}, kPosix, kVersion, ""},
        Arguments{"SlashQuestionOnWindows", {"/?"}, kWindows, kUsage, ""},
        // Elsewhere /? is a name like any other, looked at as a path later.
        Arguments{"SlashQuestionElsewhere", {"/?"}, kPosix, kRun, "/?"},
        Arguments{"Folder", {"games"}, kPosix, kRun, "games"},
        Arguments{"DashAloneIsAName", {"-"}, kPosix, kRun, "-"},
        Arguments{"ListHere", {"--list"}, kPosix, kScript, ""},
        Arguments{"ListAFolder", {"--list", "my games"}, kPosix, kScript, "my games"},
        Arguments{
            "FolderBeforeTheOptions", {"g", "--set", "A=1", "--set", "b=2"}, kPosix, kScript, "g"},
        Arguments{"MistypedHelp", {"--helpx"}, kPosix, kWrong, "unknown argument '--helpx'"},
        Arguments{"UpperCaseHelp", {"--HELP"}, kWindows, kWrong, "unknown argument '--HELP'"},
        Arguments{"ShortV", {"-v"}, kPosix, kWrong, "unknown argument '-v'"},
        Arguments{"DoubleDash", {"--"}, kPosix, kWrong, "unknown argument '--'"},
        Arguments{"UpperCaseList", {"--LIST"}, kPosix, kWrong, "unknown argument '--LIST'"},
        Arguments{"ValueMissing", {"--set"}, kPosix, kWrong, "'--set' needs a value"},
        Arguments{"TwoPaths", {"a", "b"}, kPosix, kWrong, "one folder or file only, not also 'b'"},
        Arguments{"TwoPathsAroundAnOption",
                  {"a", "--list", "b"},
                  kPosix,
                  kWrong,
                  "one folder or file only, not also 'b'"},
        // The first wrong argument is named, in the order given.
        Arguments{
            "UnknownBeforeASecondPath", {"a", "-x", "b"}, kPosix, kWrong, "unknown argument '-x'"},
        Arguments{
            "UnknownAfterVersion", {"--version", "-x"}, kPosix, kWrong, "unknown argument '-x'"},
        // A request goes with no path and no scripting option.
        Arguments{
            "HelpWithAFolder", {"games", "-h"}, kPosix, kWrong, "'-h' goes with no other argument"},
        Arguments{"VersionWithList",
                  {"--version", "--list"},
                  kPosix,
                  kWrong,
                  "'--version' goes with no other argument"}),
    [](const ::testing::TestParamInfo<Arguments>& case_info) {
      return std::string(case_info.param.what);
    });

TEST(CommandLineOptions, AreKeptInTheirOrderWithTheirValues) {
  const std::vector<std::string> arguments{"--set", "A=3", "--set", "--list", "--list"};
  const CommandLineAnswer answer = read_command_line(arguments, kOptions, kPosix);
  ASSERT_EQ(answer.request, kScript);
  ASSERT_EQ(answer.options.size(), 3u);
  // The argument after --set is its value, whatever it looks like.
  EXPECT_EQ(answer.options[0].name, "--set");
  EXPECT_EQ(answer.options[0].value, "A=3");
  EXPECT_EQ(answer.options[1].value, "--list");
  EXPECT_EQ(answer.options[2].name, "--list");
  EXPECT_EQ(answer.options[2].value, "");
  // A program without scripting options takes none of them.
  EXPECT_EQ(read_command_line(arguments, {}, kPosix).problem, "unknown argument '--set'");
}

TEST(WrongArgumentLine, NamesTheProblemAndTheHelpOnOneLine) {
  EXPECT_EQ(wrong_argument_line("SUBEDIT", "unknown argument 'foo'"),
            "SUBEDIT: unknown argument 'foo'; try 'SUBEDIT --help'\n");
}

TEST(QuotedArgument, ShowsEveryControlCharacterAsAQuestionMark) {
  EXPECT_EQ(quoted_argument(""), "''");
  // C0 controls, an escape sequence, a line break, DEL: the terminal is not
  // driven and the line stays one line.
  EXPECT_EQ(quoted_argument("a\nb\x1b[2J\x7f\t."), "'a?b?[2J??.'");
  // C1 controls as raw bytes (CSI 0x9B, OSC 0x9D, and 0x80) and in UTF-8
  // (U+0085 NEL, U+009B CSI).
  EXPECT_EQ(quoted_argument("x\x9b"
                            "2J\x9d\x80y"),
            "'x?2J??y'");
  EXPECT_EQ(quoted_argument("x\xC2\x85y\xC2\x9B"
                            "2J"),
            "'x?y?2J'");
  // Letters of other alphabets pass, also where a byte of their UTF-8 lies
  // in 0x80 to 0x9F (U+0100 is C4 80, the euro sign E2 82 AC).
  EXPECT_EQ(quoted_argument("\xC3\xA4\xC4\x80\xE2\x82\xAC \xC2\xA0"),
            "'\xC3\xA4\xC4\x80\xE2\x82\xAC \xC2\xA0'");
  // An overlong or cut sequence is no letter: its bytes stand alone, and
  // those among the C1 range show as '?'.
  EXPECT_EQ(quoted_argument("\xC1\x81"), "'\xC1?'");
  EXPECT_EQ(quoted_argument("\xE2\x82"), "'\xE2?'");
  // Latin-1 letters as raw bytes pass.
  EXPECT_EQ(quoted_argument("\xE4\xFC"), "'\xE4\xFC'");
}

// What a path names decides the folder: a folder itself, a data file its
// folder, anything else a problem.
TEST(FolderForPath, AFolderOrADataFileNamesTheFolder) {
  namespace fs = std::filesystem;
  const testing::TempDir dir;
  fs::create_directory(dir.path() / "games");
  dir.write_file("games/RANDPLAN.FIL", {});
  dir.write_file("games/tpn.fil", {});
  dir.write_file("games/other.fil", {});
  fs::create_directory(dir.path() / "games/Randplan.fil.d");
  constexpr std::array<std::string_view, 2> kNames = {"Randplan.fil", "TPN.fil"};

  const struct {
    std::string path;
    std::string folder;
    std::string problem;
  } kCases[] = {
      {"games", "games", ""},
      {"games/", "games/", ""},
      {"games/RANDPLAN.FIL", "games/", ""},
      {"games/tpn.fil", "games/", ""},
      // A data file in another letter case than on disk, as the programs
      // would find it.
      {"games/Randplan.fil", "games/", ""},
      {"games/Randplan.fil.d", "games/Randplan.fil.d", ""},
      {"missing", "", "no such folder or file 'missing'"},
      {"games/other.fil", "", "'games/other.fil' is neither a folder nor Randplan.fil or TPN.fil"},
      {"games/tpn.fil/x", "", "no such folder or file 'games/tpn.fil/x'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const FolderChoice choice = folder_for_path(c.path, kNames);
    EXPECT_EQ(choice.folder, c.folder);
    EXPECT_EQ(choice.problem, c.problem);
  }
  // A data file in the current folder names the current folder.
  const testing::TempDir here;
  here.write_file("TPN.fil", {});
  const FolderChoice current = folder_for_path("TPN.fil", kNames);
  EXPECT_EQ(current.folder, "");
  EXPECT_EQ(current.problem, "");
}

}  // namespace
}  // namespace addon
