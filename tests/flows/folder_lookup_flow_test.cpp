// Both programs finding their data files in the folder: a folder that
// cannot be listed is a failure, not a missing file, and several entries
// that differ only in letter case are one file to both programs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "data_files.h"
#include "flow_helpers.h"
#include "freqgen.h"
#include "memory_terminal.h"
#include "privilege_drop.h"
#include "subedit.h"
#include "temp_dir.h"

namespace {

using addon::testing::make_randplan_image;
using addon::testing::make_tpn_image;
using addon::testing::TempDir;
using flows::Bytes;

std::set<std::string> names_in(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

// A run in a child that has given up root: how it ended, "kind error".
std::string run_as_user(addon::ProgramBody body, const char* module, const std::string& keys) {
  const addon::testing::ChildReport report = addon::testing::run_unprivileged([&] {
    addon::testing::MemoryTerminal terminal(false);
    terminal.type(keys);
    const addon::ProgramOutcome outcome =
        addon::run_program_captured(terminal, module, body, addon::system_file_calls());
    return std::to_string(static_cast<int>(outcome.end.kind)) + " " +
           std::to_string(outcome.end.error);
  });
  EXPECT_EQ(report.exit_status, addon::testing::kChildRan) << report.text;
  return report.text;
}

const std::string kFailure75 =
    std::to_string(static_cast<int>(addon::ProgramEnd::Kind::kFailure)) + " 75";

// A folder the user may enter and write but not list (d-wx), with the data
// files stored under other spellings: their names cannot be found, and a
// new empty file under the program's own spelling would hide them. The
// open fails with the listing's error and creates nothing.
TEST(UnlistableFolder, TheEditorFailsWithAnAccessErrorAndCreatesNothing) {
  if (const std::string why = addon::testing::why_no_unprivileged_user(); !why.empty())
    GTEST_SKIP() << why;
  TempDir dir;
  const Bytes plan = make_randplan_image({{17, 9}});
  dir.write_file("RANDPLAN.FIL", plan);
  dir.write_file("TPN.FIL", make_tpn_image());
  ::chmod((dir.path() / "RANDPLAN.FIL").c_str(), 0666);
  ::chmod((dir.path() / "TPN.FIL").c_str(), 0666);
  ::chmod(dir.path().c_str(), 0333);
  EXPECT_EQ(run_as_user(subedit::run_subedit, "SUBEDIT ", "a\ry7\rz\r"), kFailure75);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"RANDPLAN.FIL", "TPN.FIL"}));
  EXPECT_EQ(dir.read_file("RANDPLAN.FIL"), plan);
}

TEST(UnlistableFolder, TheUtilityFailsWithAnAccessErrorAndCreatesNothing) {
  if (const std::string why = addon::testing::why_no_unprivileged_user(); !why.empty())
    GTEST_SKIP() << why;
  TempDir dir;
  const Bytes table = make_tpn_image();
  dir.write_file("tpn.fil", table);
  ::chmod((dir.path() / "tpn.fil").c_str(), 0666);
  ::chmod(dir.path().c_str(), 0333);
  EXPECT_EQ(run_as_user(freqgen::run_freqgen, "FREQGEN ", "y5"), kFailure75);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(names_in(dir), std::set<std::string>{"tpn.fil"});
  EXPECT_EQ(dir.read_file("tpn.fil"), table);
}

// The same folder with the names spelled as the programs spell them: they
// open without a listing, and the run goes as usual.
TEST(UnlistableFolder, NamesSpelledAsOnDiskStillOpen) {
  if (const std::string why = addon::testing::why_no_unprivileged_user(); !why.empty())
    GTEST_SKIP() << why;
  TempDir dir;
  dir.write_file("TPN.FIL", make_tpn_image(4096, 80));
  ::chmod((dir.path() / "TPN.FIL").c_str(), 0666);
  ::chmod(dir.path().c_str(), 0333);
  EXPECT_EQ(run_as_user(freqgen::run_freqgen, "FREQGEN ", "y5"),
            std::to_string(static_cast<int>(addon::ProgramEnd::Kind::kNormal)) + " 0");
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(flows::byte_at(dir.read_file("TPN.FIL"), 2063), 8);
}

// TPN.fil and TPN.FIL side by side: the editor (which spells it TPN.fil)
// and the utility (TPN.FIL) both take TPN.FIL, the first by byte order.
// The other one, all zeros, is never read or written.
TEST(TwoSpellingsOfOneName, BothProgramsReachTheFirstByByteOrder) {
  TempDir dir;
  const Bytes table = make_tpn_image(4096, 80);
  const Bytes other(4096, 0);
  dir.write_file("TPN.FIL", table);
  dir.write_file("TPN.fil", other);
  dir.write_file("Randplan.fil", make_randplan_image({}));

  const addon::ProgramOutcome editor = flows::run_subedit_with("a\ry7\rz\r");
  EXPECT_EQ(editor.end.kind, addon::ProgramEnd::Kind::kNormal);
  // Folder A's count copied from TPN.FIL's table: the byte 7.
  const Bytes plan = dir.read_file("Randplan.fil");
  EXPECT_EQ(flows::byte_at(plan, 259), 7);
  EXPECT_EQ(flows::byte_at(plan, 260), 7);

  const addon::ProgramOutcome utility = flows::run_freqgen_with("y5");
  EXPECT_EQ(utility.end.kind, addon::ProgramEnd::Kind::kNormal);
  EXPECT_EQ(flows::byte_at(dir.read_file("TPN.FIL"), 2063), 8);
  EXPECT_EQ(dir.read_file("TPN.fil"), other);
}

}  // namespace
