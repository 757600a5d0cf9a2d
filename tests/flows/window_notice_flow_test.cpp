// FREQGEN in a window too small for its screen, in-process: the notice is
// sent instead of the screen, keys typed meanwhile are dropped, and once
// the window is large enough the program goes on as if they had never
// been typed. With input redirected nobody types blind: no notice, and
// every key acts.
#include <gtest/gtest.h>

#include <string>

#include "flow_helpers.h"
#include "freqgen.h"
#include "memory_terminal.h"
#include "temp_dir.h"

namespace {

using addon::ProgramOutcome;
using addon::WindowSize;
using addon::testing::make_tpn_image;
using addon::testing::MemoryTerminal;
using addon::testing::TempDir;
using flows::byte_at;

constexpr const char* kNotice = "FREQGEN needs a window of at least 80 x 24; this one is 79 x 23.";

TEST(WindowNoticeFlow, KeysTypedDuringTheNoticeDoNothing) {
  TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image(4096, 80));
  MemoryTerminal terminal;
  terminal.set_window_size(WindowSize{23, 79});
  // Yes and level 0, typed while the notice shows; the window then grows
  // (before the program sees the 0), and yes and level 3 follow.
  terminal.type("y");
  terminal.type("0");
  terminal.when_read("0", [&] { terminal.set_window_size(WindowSize{24, 80}); });
  terminal.type("y");
  terminal.type("3");
  const ProgramOutcome outcome = addon::run_program_captured(
      terminal, "FREQGEN ", freqgen::run_freqgen, addon::system_file_calls());
  ASSERT_EQ(terminal.read_hooks_left(), 0u);
  EXPECT_NE(terminal.output().find(kNotice), std::string::npos);
  // Level 3 is code 20; the dropped level 0 would have stored 0.
  EXPECT_EQ(byte_at(dir.read_file("TPN.fil"), 2063), 20);
  // The confirmation of level 3 stands on the final screen.
  bool confirmed = false;
  for (int row = 1; row <= 24; ++row) {
    const std::string text = flows::row_text(outcome.screen, row);
    confirmed =
        confirmed || text.find("will be generated at a  10 % frequency") != std::string::npos;
  }
  EXPECT_TRUE(confirmed);
}

TEST(WindowNoticeFlow, RedirectedInputGetsNoNoticeAndEveryKeyActs) {
  TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image(4096, 80));
  MemoryTerminal terminal(false, true);
  terminal.set_window_size(WindowSize{23, 79});
  terminal.type("y0");
  addon::run_program_captured(terminal, "FREQGEN ", freqgen::run_freqgen,
                              addon::system_file_calls());
  EXPECT_EQ(terminal.output().find("needs a window"), std::string::npos);
  EXPECT_EQ(byte_at(dir.read_file("TPN.fil"), 2063), 0);
}

}  // namespace
