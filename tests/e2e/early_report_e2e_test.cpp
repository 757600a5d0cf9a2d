// A failure report that comes before the program's first screen is
// printed at the shell's cursor, as a teleprinter would, within the text
// area of rows 1 to 24: with the shell's cursor on the bottom row the
// report stands on row 22, the key prompt on row 24, and row 25 is left
// alone; higher up, the rows follow the cursor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runs.h"

namespace addon::testing {
namespace {

constexpr const char* kReport = "Path/File access error in module SUBEDIT  at address ";
constexpr const char* kPrompt = "Hit any key to return to system";

TEST(EarlyReport, StandsInTheTextAreaBelowTheShellsCursor) {
  struct PlaceCase {
    int shell_row;  // where the shell leaves the cursor
    int report_row;
    int prompt_row;
  };
  const PlaceCase cases[] = {
      {25, 22, 24},
      {24, 22, 24},
      {3, 4, 6},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE("the shell's cursor on row " + std::to_string(c.shell_row));
    DataFolder folder;
    // A folder under the data file's name: the first open fails, before
    // anything is drawn.
    std::filesystem::remove(folder.dir().path() / "Randplan.fil");
    std::filesystem::create_directory(folder.dir().path() / "Randplan.fil");
    PtySession::Options options;
    options.program = "/bin/sh";
    // Empty lines, then the shell's own line just above its cursor.
    options.arguments = {"-c",
                         "i=2; while [ $i -lt $1 ]; do echo; i=$((i+1)); done; echo shell;"
                         " exec \"$0\"",
                         program_path(Program::kSubedit), std::to_string(c.shell_row)};
    options.working_directory = folder.dir().path();
    auto s = std::make_unique<PtySession>(options);
    ASSERT_TRUE(s->wait_until([&] { return s->row_text(c.prompt_row).rfind(kPrompt, 0) == 0; },
                              kScreenTimeout))
        << s->screen_text();
    EXPECT_EQ(s->row_text(c.report_row).rfind(kReport, 0), 0u) << s->screen_text();
    EXPECT_EQ(s->row_text_trimmed(c.report_row + 1), "") << s->screen_text();
    EXPECT_EQ(s->row_text_trimmed(25), "") << "row 25 is outside the text area\n"
                                           << s->screen_text();
    EXPECT_EQ(s->cursor_row(), c.prompt_row);
    // The shell's line stays above the line break that starts the report.
    EXPECT_EQ(s->row_text_trimmed(c.report_row - 2), "shell") << s->screen_text();
    EXPECT_EQ(s->row_text_trimmed(c.report_row - 1), "") << s->screen_text();
    const auto end = answer_key_prompt(*s, "x");
    ASSERT_TRUE(end.has_value()) << s->screen_text();
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(s->row_text_trimmed(25), "") << s->screen_text();
  }
}

}  // namespace
}  // namespace addon::testing
