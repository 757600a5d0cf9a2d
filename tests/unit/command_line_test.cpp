// The command line: the requests for the usage and the version, and every
// other argument refused with the one line that names it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "run/command_line.h"

namespace addon {
namespace {

struct Arguments {
  const char* what;
  std::vector<const char*> arguments;
  HelpForms forms;
  CommandLineRequest request;
  const char* unknown;  // the argument named, for kUnknownArgument
};

void PrintTo(const Arguments& a, std::ostream* out) { *out << a.what; }

class CommandLineTest : public ::testing::TestWithParam<Arguments> {};

TEST_P(CommandLineTest, AnswersTheRequestOrNamesTheFirstUnknownArgument) {
  const Arguments& a = GetParam();
  const CommandLineAnswer answer = read_command_line(a.arguments, a.forms);
  EXPECT_EQ(answer.request, a.request);
  if (a.request == CommandLineRequest::kUnknownArgument) {
    EXPECT_EQ(answer.unknown, a.unknown);
  }
}

constexpr HelpForms kPosix = HelpForms::kDashesOnly;
constexpr HelpForms kWindows = HelpForms::kWithSlashQuestion;
constexpr CommandLineRequest kRun = CommandLineRequest::kRun;
constexpr CommandLineRequest kUsage = CommandLineRequest::kUsage;
constexpr CommandLineRequest kVersion = CommandLineRequest::kVersion;
constexpr CommandLineRequest kUnknown = CommandLineRequest::kUnknownArgument;

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(Arguments{"None", {}, kPosix, kRun, ""},
                      Arguments{"ShortHelp", {"-h"}, kPosix, kUsage, ""},
                      Arguments{"LongHelp", {"--help"}, kPosix, kUsage, ""},
                      Arguments{"Version", {"--version"}, kPosix, kVersion, ""},
                      Arguments{"FirstRequestDecides", {"--version", "-h"}, kPosix, kVersion, ""},
                      Arguments{"SlashQuestionOnWindows", {"/?"}, kWindows, kUsage, ""},
                      Arguments{"SlashQuestionElsewhere", {"/?"}, kPosix, kUnknown, "/?"},
                      Arguments{"Word", {"foo"}, kPosix, kUnknown, "foo"},
                      Arguments{"MistypedHelp", {"--helpx"}, kPosix, kUnknown, "--helpx"},
                      Arguments{"UpperCaseHelp", {"--HELP"}, kWindows, kUnknown, "--HELP"},
                      Arguments{"ShortV", {"-v"}, kPosix, kUnknown, "-v"},
                      Arguments{"SingleDashHelp", {"-help"}, kPosix, kUnknown, "-help"},
                      Arguments{"DoubleDash", {"--"}, kPosix, kUnknown, "--"},
                      Arguments{"Empty", {""}, kPosix, kUnknown, ""},
                      Arguments{"SlashH", {"/h"}, kWindows, kUnknown, "/h"},
                      // An unknown argument is refused also beside a request, before or
                      // after it: the first unknown one is named.
                      Arguments{"UnknownBeforeHelp", {"extra", "-h"}, kPosix, kUnknown, "extra"},
                      Arguments{
                          "UnknownAfterVersion", {"--version", "x", "y"}, kPosix, kUnknown, "x"}),
    [](const ::testing::TestParamInfo<Arguments>& case_info) {
      return std::string(case_info.param.what);
    });

TEST(UnknownArgumentLine, NamesTheArgumentAndTheHelpOnOneLine) {
  EXPECT_EQ(unknown_argument_line("SUBEDIT", "foo"),
            "SUBEDIT: unknown argument 'foo'; try 'SUBEDIT --help'\n");
  EXPECT_EQ(unknown_argument_line("FREQGEN", ""),
            "FREQGEN: unknown argument ''; try 'FREQGEN --help'\n");
  // A control character, an escape sequence, a line break: shown as '?',
  // so that the terminal is not driven and the line stays one line.
  EXPECT_EQ(unknown_argument_line("FREQGEN", "a\nb\x1b[2J\x7f\t."),
            "FREQGEN: unknown argument 'a?b?[2J?"
            "?.'; try 'FREQGEN --help'\n");
  // Other bytes pass as they are (a UTF-8 name).
  EXPECT_EQ(unknown_argument_line("SUBEDIT", "\xC3\xA4"),
            "SUBEDIT: unknown argument '\xC3\xA4'; try 'SUBEDIT --help'\n");
}

}  // namespace
}  // namespace addon
