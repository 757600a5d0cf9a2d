// Both programs with a data file that may only be read: it is read and shown
// as usual, and the first write ends the program with the failure report.
// Run as an ordinary user in a forked child, since root's writes are never
// refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flow_helpers.h"
#include "freqgen.h"
#include "memory_terminal.h"
#include "privilege_drop.h"
#include "subedit.h"
#include "temp_dir.h"

namespace {

using addon::testing::make_tpn_image;
using addon::testing::TempDir;
using flows::Bytes;

// What the child saw: how the run ended, then every screen row with the
// colour of its first cell.
struct SeenRun {
  int kind = -1;
  int error = -1;
  std::vector<std::string> rows;
  std::vector<std::string> first_cell_colours;
};

std::string describe(const addon::ProgramOutcome& outcome) {
  std::ostringstream out;
  out << static_cast<int>(outcome.end.kind) << ' ' << outcome.end.error << '\n';
  for (int row = 1; row <= addon::kScreenRows; ++row) {
    const addon::CellAttr attr = outcome.screen.cell(row, 1).attr;
    out << int{attr.fg} << (attr.blink ? "b" : "") << '|' << flows::row_text(outcome.screen, row)
        << '\n';
  }
  return out.str();
}

SeenRun parse(const std::string& text) {
  SeenRun seen;
  std::istringstream in(text);
  in >> seen.kind >> seen.error;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::size_t bar = line.find('|');
    if (bar == std::string::npos) break;
    seen.first_cell_colours.push_back(line.substr(0, bar));
    seen.rows.push_back(line.substr(bar + 1));
  }
  return seen;
}

// Runs a program with the keys typed in a child that has given up root.
SeenRun run_as_user(addon::ProgramBody body, const char* module, const std::string& keys,
                    bool is_terminal) {
  const addon::testing::ChildReport report = addon::testing::run_unprivileged([&] {
    addon::testing::MemoryTerminal terminal(is_terminal);
    terminal.type(keys);
    return describe(
        addon::run_program_captured(terminal, module, body, addon::system_file_calls()));
  });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.exit_status, addon::testing::kChildRan) << report.text;
  return parse(report.text);
}

// The folder is the child's working directory: it must let the
// unprivileged user in, and the files must be readable by everyone.
void open_up_for_user(const TempDir& dir) { ::chmod(dir.path().c_str(), 0755); }

void make_read_only(const TempDir& dir, const char* name) {
  ::chmod((dir.path() / name).c_str(), 0444);
}

int report_row(const SeenRun& seen, const std::string& module) {
  const std::regex report("Path/File access error in module " + module +
                          " at address [0-9A-F]{4}:[0-9A-F]{4} *");
  for (std::size_t i = 0; i < seen.rows.size(); ++i) {
    if (std::regex_match(seen.rows[i], report)) return static_cast<int>(i) + 1;
  }
  return 0;
}

TEST(ReadOnlyFiles, EditorShowsTheCountsAndFailsAtTheWrite) {
  if (const std::string why = addon::testing::why_no_unprivileged_user(); !why.empty())
    GTEST_SKIP() << why;
  TempDir dir;
  Bytes plan(480, 0);
  plan[258] = 4;  // folder A's count
  dir.write_file("Randplan.fil", plan);
  dir.write_file("TPN.fil", make_tpn_image());
  open_up_for_user(dir);
  make_read_only(dir, "Randplan.fil");
  make_read_only(dir, "TPN.fil");

  // The menu is read normally.
  const SeenRun menu = run_as_user(subedit::run_subedit, "SUBEDIT ", "", true);
  ASSERT_EQ(menu.rows.size(), 25U);
  EXPECT_EQ(menu.rows[8].substr(27, 3), "  4");

  for (const bool is_terminal : {true, false}) {
    const SeenRun seen = run_as_user(subedit::run_subedit, "SUBEDIT ", "a\ry7\rk", is_terminal);
    EXPECT_EQ(seen.kind, static_cast<int>(addon::ProgramEnd::Kind::kFailure));
    EXPECT_EQ(seen.error, 75);
    ASSERT_EQ(seen.rows.size(), 25U);
    // The count prompt with the typed 7 and the line end after it, then the
    // report, which starts with a line break of its own.
    const int row = report_row(seen, "SUBEDIT ");
    ASSERT_GT(row, 2) << "no report on the screen (terminal " << is_terminal << ")";
    EXPECT_EQ(seen.rows[static_cast<std::size_t>(row - 2)], flows::full_row(""));
    EXPECT_EQ(seen.rows[static_cast<std::size_t>(row - 3)],
              flows::full_row(" Type the number of subfolders (1 to 255) ? 7"));
    if (is_terminal) {
      // Standard input and output are the console: the key prompt follows.
      ASSERT_LE(row + 2, 25);
      EXPECT_EQ(seen.rows[static_cast<std::size_t>(row)], flows::full_row(""));
      EXPECT_EQ(seen.rows[static_cast<std::size_t>(row + 1)],
                flows::full_row("Hit any key to return to system"));
    }
  }
  EXPECT_EQ(dir.read_file("Randplan.fil"), plan);
}

TEST(ReadOnlyFiles, UtilityShowsTheSettingAndFailsAtTheWriteInBlinkingYellow) {
  if (const std::string why = addon::testing::why_no_unprivileged_user(); !why.empty())
    GTEST_SKIP() << why;
  TempDir dir;
  const Bytes table = make_tpn_image(4096, 10);
  dir.write_file("TPN.fil", table);
  open_up_for_user(dir);
  make_read_only(dir, "TPN.fil");

  for (const bool is_terminal : {true, false}) {
    const SeenRun seen = run_as_user(freqgen::run_freqgen, "FREQGEN ", "y5k", is_terminal);
    EXPECT_EQ(seen.kind, static_cast<int>(addon::ProgramEnd::Kind::kFailure));
    EXPECT_EQ(seen.error, 75);
    ASSERT_EQ(seen.rows.size(), 25U);
    // The menu is up, the report follows its last row after an empty one,
    // in the colour set for the confirmation; no confirmation is shown. On
    // the console the key prompt's last line end scrolls the screen by one.
    const int row = report_row(seen, "FREQGEN ");
    EXPECT_EQ(row, is_terminal ? 21 : 22) << "terminal " << is_terminal;
    ASSERT_GT(row, 2);
    EXPECT_EQ(seen.rows[static_cast<std::size_t>(row - 2)], flows::full_row(""));
    EXPECT_EQ(seen.rows[static_cast<std::size_t>(row - 3)],
              flows::full_row(" Type 0-9 or type <A> to abort"));
    if (is_terminal) {
      EXPECT_EQ(seen.rows[static_cast<std::size_t>(row + 1)],
                flows::full_row("Hit any key to return to system"));
    }
    if (row > 0) {
      EXPECT_EQ(seen.first_cell_colours[static_cast<std::size_t>(row - 1)], "14b");
    }
    for (const std::string& text : seen.rows) EXPECT_EQ(text.find("From now"), std::string::npos);
  }
  // The first screen showed the setting read from the file.
  const SeenRun first = run_as_user(freqgen::run_freqgen, "FREQGEN ", "", false);
  ASSERT_EQ(first.rows.size(), 25U);
  EXPECT_EQ(first.rows[19],
            " At the moment, 'no-enemy-aircraft' missions are generated at a  20 % frequency ");
  EXPECT_EQ(dir.read_file("TPN.fil"), table);
}

}  // namespace
