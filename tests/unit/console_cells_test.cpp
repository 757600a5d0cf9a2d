// The console of cells fed the renderer's own bytes: it must end up with
// the model's cells (glyph, PC attribute, blink), hand out only the cells
// that changed, leave cells it was never given alone, blink only blinking
// text, and follow the cursor mark.
#include "screen/console_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_input.h"
#include "console_test_run.h"
#include "screen/renderer.h"
#include "screen/screen_model.h"
#include "text/cp437.h"
#include "utf8_text.h"

namespace addon {
namespace {

constexpr WindowSize kWindow{25, 80};

char16_t glyph_of(std::uint8_t code) {
  if (code == 0 || code == 32 || code == 255) return u' ';
  return static_cast<char16_t>(testing::single_code_point(cp437_glyph_utf8(code)));
}

// Every cell of the image as the model has it; blanks only by background.
::testing::AssertionResult matches_model(const ConsoleCells& cells, const ScreenModel& model) {
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& want = model.cell(r, c);
      const ConsoleCell& got = cells.cell(r - 1, c - 1);
      const char16_t glyph = glyph_of(want.code);
      const bool same = glyph == u' ' ? got.glyph == u' ' && (got.attribute >> 4) == want.attr.bg
                                      : got.glyph == glyph &&
                                            got.attribute == (want.attr.fg | (want.attr.bg << 4)) &&
                                            got.blink == want.attr.blink;
      if (!same) {
        return ::testing::AssertionFailure()
               << "row " << r << " col " << c << ": glyph " << int(got.glyph) << " attribute "
               << int(got.attribute) << ", want code " << int(want.code) << " fg "
               << int(want.attr.fg) << " bg " << int(want.attr.bg);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::size_t cells_in(const std::vector<CellRun>& runs) {
  std::size_t n = 0;
  for (const CellRun& run : runs) n += run.cells.size();
  return n;
}

struct Rig {
  ScreenModel model;
  Renderer renderer{model};
  ConsoleCells cells{25, 80, 3, 0};
  std::vector<CellRun> present(const CursorMark& mark = CursorMark{}) {
    cells.apply(renderer.present(mark, kWindow));
    return cells.take_runs();
  }
};

TEST(ConsoleCells, RandomScreensEndUpAsTheModelAfterEveryUpdate) {
  Rig rig;
  std::mt19937 random(12);
  rig.model.clear();
  rig.present();
  for (int frame = 0; frame < 60; ++frame) {
    const int prints = static_cast<int>(random() % 200);
    for (int i = 0; i < prints; ++i) {
      rig.model.set_current_attr(CellAttr{static_cast<std::uint8_t>(random() % 16),
                                          static_cast<std::uint8_t>(random() % 8),
                                          random() % 5 == 0});
      const auto code = static_cast<std::uint8_t>(random() % 256);
      if (random() % 30 == 0) {
        rig.model.line_end();  // scrolls on row 24
      } else {
        rig.model.put_char(code);
      }
    }
    if (random() % 15 == 0) rig.model.clear();
    rig.present();
    ASSERT_TRUE(matches_model(rig.cells, rig.model)) << "frame " << frame;
  }
}

TEST(ConsoleCells, OnlyTheChangedCellsAreHandedOut) {
  Rig rig;
  rig.model.clear();
  rig.model.print_item("Hello, world");
  const std::vector<CellRun> first = rig.present();
  EXPECT_EQ(cells_in(first), 25u * 80u) << "the clear paints the whole window";

  // One character changes in the middle of a row.
  rig.model.set_cursor(1, 5);
  rig.model.put_char('O');
  const std::vector<CellRun> second = rig.present();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].row, 0);
  EXPECT_EQ(second[0].col, 4);
  EXPECT_EQ(cells_in(second), 1u);

  // Nothing changed: nothing to write.
  EXPECT_TRUE(rig.present().empty());
}

TEST(ConsoleCells, CellsNeverWrittenKeepWhatTheConsoleShowed) {
  // Before the first clear the program streams text at the console's own
  // cursor (row 4 here); the shell's rows above must not be overwritten.
  ConsoleCells cells(25, 80, 3, 2);
  cells.apply("\x1b[0;37;40mab\r\ncd");
  const std::vector<CellRun> runs = cells.take_runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].row, 3);
  EXPECT_EQ(runs[0].col, 2);
  EXPECT_EQ(cells_in({runs[0]}), 2u);
  EXPECT_EQ(runs[1].row, 4);
  EXPECT_EQ(runs[1].col, 0);
  EXPECT_EQ(cells.cursor_row(), 4);
  EXPECT_EQ(cells.cursor_col(), 2);
}

TEST(ConsoleCells, BlinkingTextAlternatesWithBlanksAndNothingElseIsWritten) {
  Rig rig;
  rig.model.clear();
  rig.model.set_current_attr(CellAttr{14, 0, true});
  rig.model.print_item("SKIN");
  rig.model.set_current_attr(CellAttr{7, 0, false});
  rig.model.print_item(" still");
  rig.present();
  ASSERT_TRUE(rig.cells.has_blinking_text());

  rig.cells.set_blink_on(false);
  std::vector<CellRun> off = rig.cells.take_runs();
  ASSERT_EQ(off.size(), 1u);
  ASSERT_EQ(off[0].cells.size(), 4u) << "only the blinking cells change";
  for (const ConsoleCell& c : off[0].cells) {
    EXPECT_EQ(c.glyph, u' ');
    EXPECT_EQ(c.attribute, 0x0E) << "a blank keeps the cell's colours";
  }
  rig.cells.set_blink_on(true);
  std::vector<CellRun> on = rig.cells.take_runs();
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].cells[0].glyph, u'S');
  EXPECT_EQ(on[0].cells[0].attribute, 0x0E);

  // Once the blinking text is gone there is nothing left to blink.
  rig.model.clear();
  rig.present();
  EXPECT_FALSE(rig.cells.has_blinking_text());
}

TEST(ConsoleCells, CursorMarkFollowsTheRenderer) {
  Rig rig;
  rig.model.clear();
  rig.present(CursorMark{false, false, 1, 1});
  EXPECT_FALSE(rig.cells.cursor_visible());

  rig.present(CursorMark{true, false, 20, 44});
  EXPECT_TRUE(rig.cells.cursor_visible());
  EXPECT_EQ(rig.cells.cursor_row(), 19);
  EXPECT_EQ(rig.cells.cursor_col(), 43);
  EXPECT_EQ(rig.cells.cursor_shape(), 2) << "underline in overwrite mode";

  rig.present(CursorMark{true, true, 20, 45});
  EXPECT_EQ(rig.cells.cursor_shape(), 1) << "block in insert mode";
  EXPECT_EQ(rig.cells.cursor_col(), 44);

  rig.cells.apply(rig.renderer.restore_bytes());
  EXPECT_TRUE(rig.cells.cursor_visible());
  EXPECT_EQ(rig.cells.cursor_shape(), 0) << "the console's own shape when given back";
}

// The line input's cursor mark, as a whole program run sends it, reaches
// the image with the shape of the editing mode, and the console's cursor
// gets the height of that shape: the lower half of the cell in insert mode.
TEST(ConsoleCells, LineInputCursorShapeReachesTheConsoleHeight) {
  struct ShapeCase {
    const char* name;
    std::vector<std::string> keys;  // typed one chunk at a time before Enter
    int shape;
    unsigned height;
  };
  constexpr unsigned kConsoleOwnHeight = 25;
  const ShapeCase cases[] = {
      {"overwrite at the start", {"1"}, 2, 20},
      {"insert after Ins", {"1", "\x1b[2~"}, 1, 50},
      {"insert kept while typing", {"\x1b[2~", "1", "2"}, 1, 50},
      {"overwrite after a second Ins", {"\x1b[2~", "1", "\x1b[2~"}, 2, 20},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MemoryTerminal terminal;
    for (const std::string& chunk : c.keys) terminal.type(chunk);
    terminal.type("\r");
    int shape_seen = -1;
    bool visible_seen = false;
    // Looked at while the entry waits for Enter: what the console shows then.
    terminal.when_read("\r", [&] {
      ConsoleCells cells(25, 80, 0, 0);
      cells.apply(terminal.output());
      shape_seen = cells.cursor_shape();
      visible_seen = cells.cursor_visible();
    });
    testing::run_console(terminal, [] { (void)read_number("N"); });
    EXPECT_EQ(terminal.read_hooks_left(), 0u);
    EXPECT_TRUE(visible_seen);
    EXPECT_EQ(shape_seen, c.shape);
    EXPECT_EQ(cursor_height_percent(shape_seen, kConsoleOwnHeight), c.height);
  }
  EXPECT_EQ(cursor_height_percent(0, kConsoleOwnHeight), kConsoleOwnHeight)
      << "the default shape keeps the console's own height";
}

TEST(ConsoleCells, BellsAreCounted) {
  ConsoleCells cells(25, 80, 0, 0);
  cells.apply("\a\a");
  EXPECT_EQ(cells.take_bells(), 2);
  EXPECT_EQ(cells.take_bells(), 0);
}

}  // namespace
}  // namespace addon
