// The scripting forms in-process, beside the screens they stand for:
// SUBEDIT --set stores exactly the bytes that the update dialog stores for
// the same count, FREQGEN --set those of the menu's choice, and a file
// call that fails ends the form with the file's name and the message.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data_files.h"
#include "file_table_scope.h"
#include "flow_helpers.h"
#include "folder_table.h"
#include "freqgen_script.h"
#include "run/command_line.h"
#include "subedit.h"
#include "subedit_script.h"
#include "temp_dir.h"

namespace {

using addon::GivenOption;
using addon::testing::make_tpn_image;
using addon::testing::TempDir;
using flows::Bytes;

// A Randplan.fil of 30 records of noise, so that every byte the change
// leaves alone is seen to stay.
Bytes noisy_plan() {
  Bytes bytes(480);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 29 + 7) & 0xFF);
  return bytes;
}

// The folder a count is given to: every folder in turn.
const subedit::FolderEntry& folder_for_count(int count) {
  return subedit::folder_table()[static_cast<std::size_t>(count) % subedit::kFolderCount];
}

TEST(SubeditSetForm, StoresTheDialogsBytesForEveryCount) {
  const TempDir dir;
  const Bytes tpn = make_tpn_image();
  int differing = 0;
  for (int count = 1; count <= 255; ++count) {
    const subedit::FolderEntry& folder = folder_for_count(count);
    SCOPED_TRACE(std::string(1, folder.letter) + "=" + std::to_string(count));
    dir.write_file("TPN.fil", tpn);
    dir.write_file("Randplan.fil", noisy_plan());
    // The letter in lower case, as a user may type it, then the dialog.
    const std::string keys = std::string(1, static_cast<char>(folder.letter - 'A' + 'a')) + "\ry" +
                             std::to_string(count) + "\rz\r";
    flows::run_subedit_with(keys);
    const Bytes by_dialog = dir.read_file("Randplan.fil");

    dir.write_file("Randplan.fil", noisy_plan());
    const std::vector<GivenOption> set{
        {"--set", std::string(folder.folder_code) + "=" + std::to_string(count)}};
    ASSERT_EQ(subedit::check_script(set), "");
    ASSERT_EQ(subedit::run_script(set, ""), 0);
    const Bytes by_script = dir.read_file("Randplan.fil");
    EXPECT_EQ(flows::byte_at(by_dialog, static_cast<std::size_t>(folder.record) * 16 - 13), count)
        << "the dialog did not store it";
    if (by_script != by_dialog) ++differing;
    EXPECT_EQ(by_script, by_dialog);
    EXPECT_EQ(dir.read_file("TPN.fil"), tpn) << "TPN.fil is never written";
  }
  EXPECT_EQ(differing, 0);
}

TEST(SubeditSetForm, SeveralChangesAreMadeInTheirOrder) {
  const TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image());
  dir.write_file("Randplan.fil", noisy_plan());
  // The same folder twice: the last one stays; B by its letter, A by its code.
  const std::vector<GivenOption> sets{{"--set", "b=9"}, {"--set", "109e=200"}, {"--set", "B=3"}};
  ASSERT_EQ(subedit::check_script(sets), "");
  ASSERT_EQ(subedit::run_script(sets, ""), 0);
  const Bytes plan = dir.read_file("Randplan.fil");
  EXPECT_EQ(flows::byte_at(plan, 16 * 17 - 13), 200);  // A, record 17
  EXPECT_EQ(flows::byte_at(plan, 16 * 18 - 13), 3);    // B, record 18
  EXPECT_EQ(flows::byte_at(plan, 16 * 18 - 12), 3);    // and its copy
  const addon::testing::FileTableScope files;
  EXPECT_EQ(subedit::folder_list(subedit::load_counts()).substr(0, 20),
            "A\t109E\t200\nB\t109G\t3\n");
}

TEST(FreqgenSetForm, StoresTheMenusBytesForEveryLevel) {
  const TempDir dir;
  // A table whose bytes beyond 255 are not the continuation of 0..255, so
  // that all four bytes of the group are seen to come from the table.
  Bytes tpn = make_tpn_image(4096, 123);
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string key(1, static_cast<char>('0' + digit));
    SCOPED_TRACE(key);
    dir.write_file("TPN.fil", tpn);
    flows::run_freqgen_with("y" + key);
    const Bytes by_menu = dir.read_file("TPN.fil");
    ASSERT_NE(by_menu, tpn) << "the menu did not write";

    dir.write_file("TPN.fil", tpn);
    const std::vector<GivenOption> set{{"--set", key}};
    ASSERT_EQ(freqgen::check_script(set), "");
    ASSERT_EQ(freqgen::run_script(set, ""), 0);
    EXPECT_EQ(dir.read_file("TPN.fil"), by_menu);
  }
}

// A write that the medium cannot take whole: the failure's message and
// the file it was made on, status 1.
TEST(ScriptFormFailures, AFullMediumNamesTheFileAndTheMessage) {
  const TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image());
  dir.write_file("Randplan.fil", noisy_plan());
  addon::FileSystemCalls calls = addon::system_file_calls();
  calls.write_at = [](addon::FileHandle, const void*, std::size_t count, std::int64_t,
                      addon::SystemError&) -> std::int64_t {
    return static_cast<std::int64_t>(count) - 1;
  };
  ::testing::internal::CaptureStderr();
  const int status = subedit::run_script({{{"--set", "A=5"}}}, "games", calls);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "SUBEDIT: games/Randplan.fil: Disk full\n");
  EXPECT_EQ(status, 1);
}

}  // namespace
