// Mouse reports and 8-bit control strings reaching the programs while they
// poll single keys: at FREQGEN's level menu and at SUBEDIT's Y/N question
// none may choose a level or answer, and the key typed after one still
// does. Each run is compared with a run that got no report at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_helpers.h"
#include "temp_dir.h"

namespace {

using addon::ProgramEnd;
using addon::ProgramOutcome;
using addon::testing::make_tpn_image;
using addon::testing::TempDir;
using flows::Bytes;
using flows::row_text;
using flows::run_freqgen_with;
using flows::run_subedit_with;

struct Report {
  const char* name;
  std::string bytes;
};

// Every report carries digits and Y at the places a key could take them.
const Report kReports[] = {
    {"X10 click at column 57", "\x1b[M Y4"},
    {"X10 click at column 18", "\x1b[M 2!"},
    {"X10 click, raw high bytes", "\x1b[M\xa0\xe8\xd9"},
    {"UTF-8 extended click",
     "\x1b[M \xc2\x84"
     "1"},
    {"UTF-8 extended, both coordinates high", "\x1b[M \xc2\x84\xc2\x98"},
    {"SGR press", "\x1b[<0;57;20M"},
    {"SGR release", "\x1b[<0;25;3m"},
    {"urxvt click", "\x1b[32;57;20M"},
    {"8-bit CSI SGR", "\x9b<0;7;9M"},
    {"UTF-8 CSI X10", "\xc2\x9bM Y4"},
    {"8-bit OSC answer",
     "\x9d"
     "11;rgb:0000/0000/0000\x9c"},
    {"UTF-8 OSC answer",
     "\xc2\x9d"
     "11;rgb:0000/0000/0000\xc2\x9c"},
    {"8-bit OSC ended by BEL",
     "\x9d"
     "10;rgb:1111/1111/1111\x07"},
    {"8-bit DCS answer",
     "\x90"
     "1$r0;7m\x9c"},
    {"UTF-8 DCS answer",
     "\xc2\x90"
     "1$r2 q\x1b\\"},
    {"SOS",
     "\x98"
     "Y1\x9c"},
    {"PM",
     "\xc2\x9e"
     "y2\xc2\x9c"},
    {"APC",
     "\x9f"
     "Y3\x07"},
    {"8-bit device attributes", "\x9b?1;2c"},
};

Bytes setting_bytes(const Bytes& tpn) { return Bytes(tpn.begin() + 2062, tpn.begin() + 2066); }

void expect_same_screen(const addon::ScreenModel& got, const addon::ScreenModel& want,
                        const std::string& what) {
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(row_text(got, row), row_text(want, row)) << what << " row " << row;
}

TEST(ReportsAtTheLevelMenu, NoLevelIsWrittenAndTheNextDigitChooses) {
  for (const Report& r : kReports) {
    TempDir dir;
    const Bytes table = make_tpn_image(4096, 80);
    dir.write_file("TPN.fil", table);
    const addon::ScreenModel menu = run_freqgen_with("y").screen;

    // The report alone: the menu goes on polling until input ends.
    const ProgramOutcome after_report = run_freqgen_with("y" + r.bytes);
    EXPECT_EQ(after_report.end.kind, ProgramEnd::Kind::kNormal) << r.name;
    expect_same_screen(after_report.screen, menu, r.name);
    EXPECT_EQ(dir.read_file("TPN.fil"), table) << r.name;

    // A digit after it chooses that level, as it does without the report.
    run_freqgen_with("y6");
    const Bytes chosen = dir.read_file("TPN.fil");
    ASSERT_NE(setting_bytes(chosen), setting_bytes(table));
    dir.write_file("TPN.fil", table);
    run_freqgen_with("y" + r.bytes + "6");
    EXPECT_EQ(dir.read_file("TPN.fil"), chosen) << r.name;
  }
}

TEST(ReportsAtTheFoldersQuestion, NothingAnswersAndTheNextYDoes) {
  for (const Report& r : kReports) {
    TempDir dir;
    dir.write_file("TPN.fil", make_tpn_image(4096, 80));
    const ProgramOutcome asking = run_subedit_with("a\r");
    const Bytes plan = dir.read_file("Randplan.fil");
    const ProgramOutcome answered = run_subedit_with("a\ry");
    const ProgramOutcome declined = run_subedit_with("a\rn");

    const ProgramOutcome after_report = run_subedit_with("a\r" + r.bytes);
    expect_same_screen(after_report.screen, asking.screen, r.name);
    EXPECT_EQ(dir.read_file("Randplan.fil"), plan) << r.name;

    // Y after the report asks for the count, N goes back to the menu.
    expect_same_screen(run_subedit_with("a\r" + r.bytes + "y").screen, answered.screen, r.name);
    expect_same_screen(run_subedit_with("a\r" + r.bytes + "n").screen, declined.screen, r.name);
    EXPECT_EQ(dir.read_file("Randplan.fil"), plan) << r.name;
  }
}

}  // namespace
