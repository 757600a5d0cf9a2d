// The console's screen operations, run as program bodies on an in-memory
// terminal: the fit rule, line ends and scrolling, the number formats, the
// clear, colours, the banner and the heading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/banner.h"
#include "console/console_print.h"
#include "console_test_run.h"

namespace addon::testing {
namespace {

// Drives the screen operations through small lambdas and then reads back what they left: cell text
// and colours, the cursor, and how the run ended. A lambda goes to run_console, which returns a
// ProgramOutcome whose screen is examined after the body has finished. The helper here clears
// first, so that positions count from row 1, column 1; cases about a start colour, leftover text
// or a failing call set up their own terminal. Screen rows and columns count from 1 but string
// offsets from 0, hence the many "- 1" terms.
ProgramOutcome run_on_cleared_screen(std::function<void()> body) {
  MemoryTerminal terminal;
  return run_console(terminal, [&] {
    clear_screen();
    body();
  });
}

TEST(ConsolePrint, TextOfEightyCharactersAndLineEndFillsOneRow) {
  const std::string full(80, 'A');
  const ProgramOutcome out = run_on_cleared_screen([&] {
    // The 80 characters leave the row full without moving on; the line end then makes the single
    // move to row 2. Were both to move, B would land on row 3.
    print_line(full);
    print_line("B");
  });
  EXPECT_EQ(row_text(out.screen, 1), full);
  EXPECT_EQ(trimmed_row(out.screen, 2), "B");
  EXPECT_EQ(out.screen.cursor_row(), 3);
  EXPECT_EQ(out.screen.cursor_col(), 1);
}

TEST(ConsolePrint, ItemThatDoesNotFitStartsOnTheNextRow) {
  struct Case {
    int start_col;
    int row_of_item;
    int cursor_col_after;
  };
  // Seven characters from column 74 end at 74 + 7 - 1 = 80 and just fit, which leaves the cursor
  // at 81, the mark of a full row. From column 75 they would need column 81, so the whole item
  // moves to row 2 and ends with the cursor at 8. Start column 1 prints an empty filler first.
  for (const Case c : {Case{74, 1, 81}, Case{75, 2, 8}, Case{1, 1, 8}}) {
    SCOPED_TRACE(c.start_col);
    const ProgramOutcome out = run_on_cleared_screen([&] {
      print_text(std::string(static_cast<std::size_t>(c.start_col - 1), '.'));
      print_text("1234567");
    });
    const int item_col = c.row_of_item == 1 ? c.start_col : 1;
    EXPECT_EQ(row_text(out.screen, c.row_of_item).substr(static_cast<std::size_t>(item_col - 1), 7),
              "1234567");
    EXPECT_EQ(out.screen.cursor_row(), c.row_of_item);
    EXPECT_EQ(out.screen.cursor_col(), c.cursor_col_after);
  }
}

TEST(ConsolePrint, ItemLongerThanARowRunsOnAndEmptyItemAtFullRowDoesNothing) {
  const ProgramOutcome out = run_on_cleared_screen([] {
    print_text("xy");
    print_text(std::string(100, 'L'));  // starts on row 2, runs into row 3
    print_text(std::string(60, 'M'));   // fills row 3 exactly: the row is full
    // On the full row 3 the empty item must not cause a move. Only the line end after it does, so
    // N lands on row 4; one move too many would put it on row 5.
    print_text("");
    print_line("");
    print_text("N");
  });
  EXPECT_EQ(trimmed_row(out.screen, 1), "xy");
  EXPECT_EQ(row_text(out.screen, 2), std::string(80, 'L'));
  EXPECT_EQ(row_text(out.screen, 3), std::string(20, 'L') + std::string(60, 'M'));
  EXPECT_EQ(trimmed_row(out.screen, 4), "N");
  EXPECT_EQ(out.screen.cursor_col(), 2);
}

TEST(ConsolePrint, NumberItemsKeepTogetherAndFifteenMovesOn) {
  const ProgramOutcome out = run_on_cleared_screen([] {
    print_text(std::string(30, '-'));
    // The numbers 1 to 9 take three columns each and 10 to 14 take four: 30 + 27 + 20 = 77. The
    // three columns left cannot hold the four of " 15 ", trailing blank included, so it goes to
    // row 2 whole.
    for (int n = 1; n <= 15; ++n) print_number(static_cast<float>(n));
  });
  const std::string row1 = row_text(out.screen, 1);
  EXPECT_EQ(row1.substr(30, 9), " 1  2  3 ");
  EXPECT_EQ(row1.substr(73, 4), " 14 ");
  EXPECT_EQ(row1.substr(77), "   ");
  EXPECT_EQ(trimmed_row(out.screen, 2), " 15");
  EXPECT_EQ(out.screen.cursor_col(), 5);
}

TEST(ConsolePrint, NumberItemTexts) {
  // A number that is not negative has a blank in the sign's place, and one blank follows every
  // number. Minus zero shows no sign. Seven digits still print plainly; 12345678 needs eight, so
  // it is rounded to seven and takes an exponent.
  const std::vector<std::pair<float, std::string>> cases = {
      {7.0f, " 7 "},
      {255.0f, " 255 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {-12.0f, "-12 "},
      {9999999.0f, " 9999999 "},
      {2.5f, " 2.5 "},
      {-0.25f, "-0.25 "},
      {0.1f, " 0.1 "},
      {1e8f, " 1E+08 "},
      {12345678.0f, " 1.234568E+07 "},
      {1.5e-7f, " 1.5E-07 "},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    const ProgramOutcome out = run_on_cleared_screen([&] { print_number(value); });
    // One column beyond the text is compared too, so that a stray extra character after the number
    // is noticed.
    EXPECT_EQ(row_text(out.screen, 1).substr(0, text.size() + 1), text + " ");
    EXPECT_EQ(out.screen.cursor_col(), static_cast<int>(text.size()) + 1);
  }
}

TEST(ConsolePrint, NumberFieldRoundsAndRightAligns) {
  // The field is three wide and halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Width
  // is judged after rounding, sign included: 999.4 becomes 999 and fits, while 999.5 becomes 1000
  // and is written in full behind a percent sign, as is -100.
  const std::vector<std::pair<float, std::string>> cases = {
      {0.0f, "  0"},      {42.0f, " 42"},           {255.0f, "255"},          {-5.0f, " -5"},
      {2.5f, "  3"},      {-2.5f, " -3"},           {0.49f, "  0"},           {-0.4f, "  0"},
      {-99.0f, "-99"},    {999.4f, "999"},          {999.5f, "%1000"},        {1000.0f, "%1000"},
      {-100.0f, "%-100"}, {9999999.0f, "%9999999"}, {-999999.0f, "%-999999"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    const ProgramOutcome out = run_on_cleared_screen([&] { print_number_field(value); });
    EXPECT_EQ(row_text(out.screen, 1).substr(0, text.size()), text);
    EXPECT_EQ(out.screen.cursor_col(), static_cast<int>(text.size()) + 1);  // no blank follows
  }
}

TEST(ConsolePrint, NumberFieldIsWrittenWithoutTheFitRule) {
  const ProgramOutcome out = run_on_cleared_screen([] {
    // One column is left. The field's first digit takes column 80 and the other two run on to row
    // 2, where print_text would have moved all three.
    print_text(std::string(79, '.'));
    print_number_field(255.0f);
  });
  EXPECT_EQ(row_text(out.screen, 1).back(), '2');
  EXPECT_EQ(trimmed_row(out.screen, 2), "55");
}

TEST(ConsolePrint, ClearBlanksEveryRowInTheCurrentColour) {
  struct Case {
    int fg, bg;
    CellAttr expected;
  };
  // Foreground 30 is 16 + 14: colour 14 with the attribute's last field set. Background 9 comes
  // out as 9 - 8 = 1.
  for (const Case c : {Case{14, 0, CellAttr{14, 0, false}}, Case{30, 0, CellAttr{14, 0, true}},
                       Case{7, 9, CellAttr{7, 1, false}}}) {
    SCOPED_TRACE(c.fg);
    MemoryTerminal terminal;
    const ProgramOutcome out = run_console(terminal, [&] {
      clear_screen();
      print_line("text that the clear must remove");
      set_color(c.fg, c.bg, 0);
      clear_screen();
    });
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenCols; ++col) {
        // ASSERT rather than EXPECT, so that a failed clear reports its first wrong cell and not
        // every cell of the screen.
        ASSERT_EQ(out.screen.cell(row, col), (Cell{32, c.expected})) << row << "," << col;
      }
    }
    EXPECT_EQ(out.screen.cursor_row(), 1);
    EXPECT_EQ(out.screen.cursor_col(), 1);
    EXPECT_EQ(out.screen.current_attr(), c.expected);
  }
}

TEST(ConsolePrint, LineEndOnRowTwentyFourScrollsAndLeavesRowTwentyFiveBlank) {
  const ProgramOutcome out = run_on_cleared_screen([] {
    // The line end of L24 on row 24 already scrolls once, which puts L2 on row 1 and L24 on row
    // 23. L25 is then written on row 24 and its own line end scrolls again, so L3 is on top.
    for (int n = 1; n <= 24; ++n) print_line(std::string(1, 'L').append(std::to_string(n)));
    set_color(14, 0, 0);
    print_line("L25");
  });
  EXPECT_EQ(trimmed_row(out.screen, 1), "L3");
  EXPECT_EQ(trimmed_row(out.screen, 22), "L24");
  EXPECT_EQ(trimmed_row(out.screen, 23), "L25");
  EXPECT_EQ(trimmed_row(out.screen, 24), "");
  EXPECT_EQ(out.screen.cell(24, 1).attr,
            (CellAttr{14, 0, false}));  // blanked in the current colour
  EXPECT_EQ(trimmed_row(out.screen, 25), "");
  EXPECT_EQ(out.screen.cursor_row(), 24);
}

// The rows of a heading, checked cell by cell: characters and colours.
void expect_heading(const ScreenModel& screen, int first_row, const std::string& subtitle) {
  const std::string star_row = "  " + std::string(77, '*') + " ";
  const std::string title_row =
      "  *****    S T O R M V A L E - S K Y - C A M P A I G N S   A D D O N      ***** ";
  // Checks the expected literal itself before it is compared with the screen. A failure here
  // leaves only this helper; the calling test goes on.
  ASSERT_EQ(title_row.size(), 80u);
  EXPECT_EQ(row_text(screen, first_row), star_row);
  EXPECT_EQ(row_text(screen, first_row + 1), title_row);
  EXPECT_EQ(row_text(screen, first_row + 2), star_row);
  EXPECT_EQ(row_text(screen, first_row + 3), full_row(subtitle));
  EXPECT_EQ(trimmed_row(screen, first_row + 4), "");
  const CellAttr green{2, 0, false};
  const CellAttr white{7, 0, false};
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(screen.cell(first_row, col).attr, green) << col;
    EXPECT_EQ(screen.cell(first_row + 2, col).attr, green) << col;
    EXPECT_EQ(screen.cell(first_row + 1, col).attr, col <= 7 || col >= 73 ? green : white) << col;
  }
  // Stops at the subtitle's length: the colour of the unused last column is left open.
  for (int col = 1; col <= static_cast<int>(subtitle.size()); ++col) {
    EXPECT_EQ(screen.cell(first_row + 3, col).attr, white) << col;
  }
  EXPECT_EQ(screen.cursor_row(), first_row + 5);
  EXPECT_EQ(screen.cursor_col(), 1);
  EXPECT_EQ(screen.current_attr(), white);
}

TEST(ConsoleBanner, HeadingsOfBothPrograms) {
  const std::string editor_subtitle =
      "  ________________        AIRCRAFT SUBFOLDERS EDITOR          _________________";
  const std::string generator_subtitle =
      "  ________________  'NO-ENEMY-AIRCRAFT MISSIONS' GENERATOR    _________________";
  ASSERT_EQ(editor_subtitle.size(), 79u);
  ASSERT_EQ(generator_subtitle.size(), 79u);
  {
    MemoryTerminal terminal;
    const ProgramOutcome out = run_console(terminal, [&] {
      print_line("left over from before");
      // With false the heading starts on row 1 and the earlier line is gone, so draw_heading
      // clears by itself. With true, below, one blank row comes first and everything sits a row
      // lower.
      draw_heading(editor_subtitle, false);
    });
    expect_heading(out.screen, 1, editor_subtitle);
  }
  {
    MemoryTerminal terminal;
    const ProgramOutcome out = run_console(terminal, [&] {
      set_color(14, 0, 0);
      draw_heading(generator_subtitle, true);
    });
    EXPECT_EQ(trimmed_row(out.screen, 1), "");
    EXPECT_EQ(out.screen.cell(1, 1).attr, (CellAttr{14, 0, false}));  // cleared before the banner
    expect_heading(out.screen, 2, generator_subtitle);
  }
}

TEST(ConsoleBanner, BannerLeavesTheCurrentColourGreen) {
  const ProgramOutcome out = run_on_cleared_screen([] {
    // A colour other than green is set first, so the green found afterwards can only come from the
    // banner. A full heading ends in white instead.
    set_color(15, 0, 0);
    draw_banner();
  });
  EXPECT_EQ(out.screen.current_attr(), (CellAttr{2, 0, false}));
  EXPECT_EQ(out.screen.cursor_row(), 4);
  EXPECT_EQ(out.screen.cursor_col(), 1);
}

TEST(ConsoleColours, ArgumentsOutOfRangeAreAnIllegalFunctionCall) {
  // Values just outside the ranges: 32 and -1 for the foreground, 16 for each of the other two
  // arguments, 256 and -1 for a character code.
  const std::vector<std::function<void()>> calls = {
      [] { set_color(32, 0, 0); }, [] { set_color(-1, 0, 0); },  [] { set_color(7, 16, 0); },
      [] { set_color(7, 0, 16); }, [] { (void)char_text(256); }, [] { (void)char_text(-1); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    MemoryTerminal terminal(false);
    // Stays false only if the failing call ends the body instead of returning to it.
    bool went_on = false;
    const ProgramOutcome out = run_console(terminal, [&] {
      clear_screen();
      calls[i]();
      went_on = true;
    });
    EXPECT_FALSE(went_on);
    EXPECT_EQ(out.end.kind, ProgramEnd::Kind::kFailure);
    EXPECT_EQ(out.end.error, 5);
    // The message starts on row 2 although the cursor stood on row 1 after the clear. The 32
    // characters compared stop just before the module's name.
    EXPECT_EQ(trimmed_row(out.screen, 2).substr(0, 32), "Illegal function call in module ");
  }
}

TEST(ConsoleColours, EdgesOfTheRangesAndCharacterTexts) {
  // Declared outside the body and captured by reference, so that the texts can be checked once the
  // run is over.
  std::string arrow;
  std::string nul;
  const ProgramOutcome out = run_on_cleared_screen([&] {
    set_color(31, 15, 15);
    print_text("b");
    arrow = char_text(25);
    nul = char_text(0);
    set_color(0, 7, 0);
    print_text(arrow);
  });
  EXPECT_EQ(out.end.kind, ProgramEnd::Kind::kNormal);
  EXPECT_EQ(out.screen.cell(1, 1).attr, (CellAttr{15, 7, true}));
  // Code 25 is stored as a character in its cell like a letter.
  EXPECT_EQ(out.screen.cell(1, 2), (Cell{25, CellAttr{0, 7, false}}));
  EXPECT_EQ(arrow, std::string(1, '\x19'));
  // Built with a count because a plain "\0" literal would convert to an empty string, while
  // char_text(0) must give one character.
  EXPECT_EQ(nul, std::string(1, '\0'));
}

}  // namespace
}  // namespace addon::testing
