// The programs in real terminals that no one here wrote: tmux (as a
// terminal without bce under TERM=screen, and with it under
// xterm-256color) and GNU screen inside a tmux pane, which erases in the
// terminal's default colours. Read back with capture-pane: every cell of
// SUBEDIT's menu and dialog and of FREQGEN's screens shows its colour,
// none is left in the terminal's default colours, no blank blinks; and the
// end gives the terminal's own colours back after the last text.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "data_files.h"
#include "e2e_screens.h"
#include "freqgen_screens.h"
#include "subedit_screens.h"
#include "temp_dir.h"
#include "tmux_server.h"

namespace addon::testing {
namespace {

using Cells = std::vector<std::vector<PaneCell>>;

struct Setup {
  const char* name;
  bool in_screen;    // GNU screen in the pane, the program in screen
  const char* term;  // TERM for the program in a plain tmux pane
  bool all_painted;  // blanks carry a colour of their own too
};

const Setup kSetups[] = {
    {"tmux_without_bce", false, "screen", true},
    {"tmux_with_bce", false, "xterm-256color", false},
    {"gnu_screen_in_tmux", true, nullptr, true},
};

// Every difference between the pane and the expected screen: rows not
// listed, and cells after a row's expected text, are grey blanks.
std::string pane_differences(const Cells& cells, const ExpectedScreen& expected, bool all_painted) {
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    const auto it = expected.find(row);
    for (int col = 1; col <= 80; ++col) {
      const std::size_t i = static_cast<std::size_t>(col - 1);
      char32_t want = U' ';
      int pc = 7;
      if (it != expected.end() && i < it->second.cells.size()) {
        want = it->second.cells[i];
        pc = it->second.colours[i];
      }
      const PaneCell& got = cells[static_cast<std::size_t>(row - 1)][i];
      // Where the program relied on the terminal's erase, tmux keeps the
      // erased cells at a row's end out of the capture: nothing to read.
      if (!all_painted && !got.reported && want == U' ') continue;
      std::string fault;
      const bool blank = want == U' ';
      if (got.ch != want) {
        fault = "character";
      } else if (got.bg != 0) {
        fault = "background " + std::to_string(got.bg);
      } else if (got.blink != (pc >= 16 && !blank)) {
        fault = got.blink ? "blinking" : "not blinking";
      } else if (!blank && got.fg != ansi::palette_index(pc % 16)) {
        fault = "foreground " + std::to_string(got.fg);
      } else if (blank && all_painted && got.fg < 0) {
        fault = "default foreground";
      }
      if (!fault.empty()) {
        out += "row " + std::to_string(row) + " col " + std::to_string(col) + ": " + fault + "\n";
        break;  // one per row
      }
    }
  }
  return out;
}

class RealTerminals : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    if (!TmuxServer::available()) GTEST_SKIP() << "tmux is not installed";
    if (GetParam().in_screen && !TmuxServer::screen_available())
      GTEST_SKIP() << "GNU screen is not installed";
    dir_.write_file("TPN.fil", make_tpn_image(4096, 80));
    dir_.write_file("Randplan.fil", make_randplan_image(subedit_screens::known_counts()));
  }

  std::unique_ptr<TmuxServer> run(const char* program) {
    // The program's end leaves the pane open, with the screen as it left it.
    std::string inner = std::string("'") + program + "'; echo $? > status; exec cat";
    std::string command;
    if (GetParam().in_screen) {
      const std::string rc = "startup_message off\n";
      dir_.write_file("screenrc", std::vector<std::uint8_t>(rc.begin(), rc.end()));
      // Its sockets in the test's folder: nothing of the machine's is used.
      command =
          "mkdir -m 700 sockets && SCREENDIR=\"$PWD/sockets\" LC_ALL=C.UTF-8 exec screen -c "
          "screenrc -U sh -c \"" +
          inner + "\"";
    } else {
      command = "export LC_ALL=C.UTF-8 TERM=" + std::string(GetParam().term) + "; " + inner;
    }
    return std::make_unique<TmuxServer>(command, dir_.path());
  }

  // Waits for the screen; the differences of the last look.
  std::string wait_for(const TmuxServer& t, const ExpectedScreen& expected) {
    const bool painted = GetParam().all_painted;
    const Cells cells =
        t.wait_for([&](const Cells& c) { return pane_differences(c, expected, painted).empty(); },
                   kScreenTimeout);
    std::string shown;
    for (int row = 1; row <= 25; ++row) shown += t.row_text(cells, row) + "\n";
    const std::string faults = pane_differences(cells, expected, painted);
    return faults.empty() ? "" : faults + shown;
  }

  TempDir dir_;
};

TEST_P(RealTerminals, SubeditMenuAndDialog) {
  using namespace subedit_screens;
  auto t = run(SUBEDIT_PATH);
  EXPECT_EQ(wait_for(*t, menu_screen(known_counts())), "");
  t->type("a");
  t->key("Enter");
  EXPECT_EQ(wait_for(*t, dialog_screen_of_a()), "");
  t->type("n");
  EXPECT_EQ(wait_for(*t, menu_screen(known_counts())), "");
}

TEST_P(RealTerminals, FreqgenScreensAndTheTerminalsOwnColoursAfterTheEnd) {
  using namespace freqgen_screens;
  auto t = run(FREQGEN_PATH);
  EXPECT_EQ(wait_for(*t, first_screen(kStatus80)), "");
  t->type("y");
  ExpectedScreen menu = menu_screen();
  EXPECT_EQ(wait_for(*t, menu), "");
  t->type("5");
  menu[23].add(kConfirm25, 30);
  // After the end the text stays in its colours, and from the row after
  // the confirmation on every cell is in the terminal's own colours.
  const Cells cells = t->wait_for(
      [&](const Cells& c) {
        if (c[22][2].ch != U'T' && c[22][1].ch == U' ') return false;
        for (std::size_t row = 23; row < 25; ++row) {
          for (const PaneCell& cell : c[row]) {
            if (cell.bg != -1 || cell.fg != -1) return false;
          }
        }
        return dir_.exists("status");
      },
      kScreenTimeout);
  for (std::size_t row = 23; row < 25; ++row) {
    for (std::size_t col = 0; col < 80; ++col) {
      ASSERT_EQ(cells[row][col].bg, -1) << "row " << row + 1 << " col " << col + 1;
      ASSERT_EQ(cells[row][col].fg, -1) << "row " << row + 1 << " col " << col + 1;
    }
  }
  ExpectedScreen kept = menu;
  kept.erase(kept.lower_bound(24), kept.end());
  std::string faults = pane_differences(cells, kept, GetParam().all_painted);
  // Only rows 1 to 23 are compared here: the rest was checked above.
  std::string rows_kept;
  for (std::size_t at = 0; at < faults.size();) {
    const std::size_t end = faults.find('\n', at);
    const std::string line = faults.substr(at, end - at);
    if (std::stoi(line.substr(4)) <= 23) rows_kept += line + "\n";
    at = end + 1;
  }
  EXPECT_EQ(rows_kept, "");
}

INSTANTIATE_TEST_SUITE_P(Each, RealTerminals, ::testing::ValuesIn(kSetups),
                         [](const ::testing::TestParamInfo<Setup>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace addon::testing
