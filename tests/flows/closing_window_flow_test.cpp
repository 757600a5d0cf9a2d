// Both programs in a console window of their own, which closes when the
// program ends: an end that leaves text to read asks for one key below it;
// a blank screen, and an end that has just had its key prompt answered,
// close at once. The same runs in a window that stays are the reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_files.h"
#include "flow_helpers.h"
#include "freqgen.h"
#include "memory_terminal.h"
#include "run/program_run.h"
#include "subedit.h"
#include "temp_dir.h"

namespace {

using addon::ProgramOutcome;
using addon::testing::make_randplan_image;
using addon::testing::make_tpn_image;
using addon::testing::MemoryTerminal;
using addon::testing::TempDir;
using flows::colored;
using flows::row_text;

constexpr const char* kCloseText = "Press any key to close this window.";
constexpr const char* kLastKey = "x";

struct WindowRun {
  ProgramOutcome outcome;
  std::size_t bytes_left = 0;  // typed bytes that no read took
};

// The program's keys, then one more key, typed after what came before.
WindowRun run_in_window(bool own_window, bool subedit, const std::vector<std::string>& keys) {
  MemoryTerminal terminal;
  terminal.set_window_closes_at_end(own_window);
  for (const std::string& chunk : keys) terminal.type(chunk);
  terminal.type(kLastKey);
  WindowRun run;
  run.outcome = addon::run_program_captured(terminal, subedit ? "SUBEDIT " : "FREQGEN ",
                                            subedit ? subedit::run_subedit : freqgen::run_freqgen,
                                            addon::system_file_calls());
  run.bytes_left = terminal.bytes_left();
  return run;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(ClosingWindow, AKeyIsAskedForOnlyWhereTextIsLeftToRead) {
  struct EndCase {
    const char* name;
    bool subedit;
    std::vector<std::string> keys;
    bool asks;  // whether the window waits for the last key
  };
  const EndCase cases[] = {
      {"FREQGEN's confirmation", false, {"y", "5"}, true},
      {"FREQGEN's N, under the current setting", false, {"n"}, true},
      {"SUBEDIT's quit clears the screen", true, {"z\r"}, false},
      {"after the break's key prompt", true, {"a\r", "y", "12\x03", "k"}, false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write_file("TPN.fil", make_tpn_image(4096, 80));
    dir.write_file("Randplan.fil", make_randplan_image({}));
    const WindowRun stays = run_in_window(false, c.subedit, c.keys);
    const WindowRun closes = run_in_window(true, c.subedit, c.keys);
    EXPECT_EQ(closes.outcome.exit_status, 0);
    EXPECT_EQ(closes.outcome.end.kind, stays.outcome.end.kind);
    EXPECT_EQ(stays.bytes_left, 1u) << "a window that stays never waits";
    EXPECT_EQ(closes.bytes_left, c.asks ? 0u : 1u);

    // Every row as the window that stays shows it, except the one row below
    // the last text that asks for the key.
    const addon::ScreenModel& screen = closes.outcome.screen;
    int asking_row = 0;
    for (int row = 1; row <= addon::kScreenRows; ++row) {
      const std::string text = row_text(screen, row);
      const std::string reference = row_text(stays.outcome.screen, row);
      if (text == reference) continue;
      EXPECT_EQ(asking_row, 0) << "row " << row << " changed too: \"" << trimmed(text) << "\"";
      EXPECT_EQ(trimmed(text), kCloseText) << "row " << row;
      EXPECT_EQ(trimmed(reference), "") << "row " << row << " held text";
      asking_row = row;
    }
    if (!c.asks) {
      EXPECT_EQ(asking_row, 0);
      continue;
    }
    ASSERT_GT(asking_row, 1) << "no row asks for the key";
    EXPECT_NE(trimmed(row_text(screen, asking_row - 1)), "") << "not right below the text";
    EXPECT_TRUE(colored(screen, asking_row, 1, 35, 7)) << "in the normal colour";
  }
}

}  // namespace
