// Both programs on a device that takes a write and cannot store it: an
// ext4 file system on a loop device whose backing file lies on a small
// tmpfs that is full by then. A new data block of the file is only sent to
// the device when the program flushes the change, and fails there: the
// program ends with the failure report, the editor's menu does not come
// back with the count that was never stored, and the exit status is 0.
// Needs root, loop devices and mounts; skipped with the reason elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data_files.h"
#include "program_runs.h"
#include "temp_dir.h"

namespace addon::testing {
namespace {

namespace fs = std::filesystem;

bool shell(const std::string& command) {
  return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const fs::path& path) {
  std::string text = "'";
  text += path.string();
  text += '\'';
  return text;
}

// The file system set up over a folder of its own and taken down again
// when the object goes. `reason` says why it could not be set up.
class FailingDevice {
 public:
  FailingDevice() {
    if (::geteuid() != 0) {
      reason_ = "needs root for loop devices and mounts";
      return;
    }
    backing_ = root_.path() / "backing";
    mount_point_ = root_.path() / "mounted";
    fs::create_directories(backing_);
    fs::create_directories(mount_point_);
    if (!shell("mount -t tmpfs -o size=8m tmpfs " + quoted(backing_))) {
      reason_ = "tmpfs cannot be mounted here";
      return;
    }
    backing_mounted_ = true;
    const fs::path image = backing_ / "image";
    if (!shell("truncate -s 64M " + quoted(image)) ||
        !shell("mkfs.ext4 -q -F -E nodiscard " + quoted(image))) {
      reason_ = "no mkfs.ext4";
      return;
    }
    image_made_ = true;
    const fs::path loop_name = root_.path() / "loop";
    if (!shell("losetup -f --show " + quoted(image) + " > " + quoted(loop_name) + " 2>/dev/null")) {
      reason_ = "no free loop device";
      return;
    }
    std::ifstream(loop_name) >> loop_;
    if (loop_.empty() || !shell("mount -t ext4 " + loop_ + " " + quoted(mount_point_))) {
      reason_ = "the loop device cannot be mounted";
      return;
    }
    mounted_ = true;
  }

  ~FailingDevice() {
    if (mounted_ && !shell("umount " + quoted(mount_point_)))
      shell("umount -l " + quoted(mount_point_));
    if (!loop_.empty()) shell("losetup -d " + loop_);
    // A loop device whose number could not be read back is found by its file.
    if (loop_.empty() && image_made_)
      shell("losetup -j " + quoted(backing_ / "image") + " | cut -d: -f1 | xargs -r losetup -d");
    if (backing_mounted_) shell("umount -l " + quoted(backing_));
  }

  const std::string& reason() const { return reason_; }
  const fs::path& folder() const { return mount_point_; }

  // Stores what is written so far, then fills the tmpfs under the loop
  // device, so that no block written from now on finds room.
  bool fill_backing() {
    return shell("sync -f " + quoted(mount_point_) + "/.") &&
           !shell("dd if=/dev/zero of=" + quoted(backing_ / "filler") + " bs=64k") &&
           shell("test \"$(df --output=avail " + quoted(backing_) + " | tail -1)\" -eq 0");
  }

 private:
  TempDir root_;
  fs::path backing_;
  fs::path mount_point_;
  std::string loop_;
  std::string reason_;
  bool backing_mounted_ = false;
  bool image_made_ = false;
  bool mounted_ = false;
};

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The report of a file failure that a device which cannot store gives
// (EIO or ENOSPC from the flush), anywhere on the screen.
bool shows_failure_report(const PtySession& s, const char* module) {
  const std::string text = s.screen_text();
  for (const char* message : {"Device I/O error", "Disk full"}) {
    if (text.find(std::string(message) + " in module " + module + " at address ") !=
        std::string::npos)
      return true;
  }
  return false;
}

std::unique_ptr<PtySession> start_in(Program program, const fs::path& folder) {
  PtySession::Options options;
  options.program = program_path(program);
  options.working_directory = folder;
  return std::make_unique<PtySession>(options);
}

// SUBEDIT: Randplan.fil is empty, so the count 7 for folder A needs a new
// block, which the full device refuses.
TEST(FailingDevice, TheEditorReportsAChangeTheDeviceCouldNotStore) {
  FailingDevice device;
  if (!device.reason().empty()) GTEST_SKIP() << device.reason();
  write_file(device.folder() / "TPN.fil", make_tpn_image(4096, 80));
  write_file(device.folder() / "Randplan.fil", {});
  ASSERT_TRUE(device.fill_backing());

  auto s = start_in(Program::kSubedit, device.folder());
  ASSERT_TRUE(reach_menu(*s));
  s->send("a\r");
  ASSERT_TRUE(s->wait_until(
      [&] { return s->screen_text().find("really want to update") != std::string::npos; },
      kScreenTimeout))
      << s->screen_text();
  ASSERT_TRUE(wait_sleeping(*s));
  s->send("y");
  ASSERT_TRUE(s->wait_until(
      [&] { return s->screen_text().find(kCountPrompt) != std::string::npos; }, kScreenTimeout))
      << s->screen_text();
  ASSERT_TRUE(wait_sleeping(*s));
  s->send("7\r");
  ASSERT_TRUE(s->wait_until([&] { return shows_failure_report(*s, "SUBEDIT "); }, kScreenTimeout))
      << s->screen_text();
  ASSERT_TRUE(s->wait_until(
      [&] { return s->screen_text().find("Hit any key to return to system") != std::string::npos; },
      kScreenTimeout));
  // The menu, with the count that is not on the device, never returns.
  EXPECT_EQ(s->screen_text().find(kMenuQuitText), std::string::npos) << s->screen_text();
  const auto end = answer_key_prompt(*s, "k");
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
}

// FREQGEN: TPN.fil is empty, and the setting's write at position 2063
// needs a new block.
TEST(FailingDevice, TheUtilityReportsAChangeTheDeviceCouldNotStore) {
  FailingDevice device;
  if (!device.reason().empty()) GTEST_SKIP() << device.reason();
  write_file(device.folder() / "TPN.fil", {});
  ASSERT_TRUE(device.fill_backing());

  auto s = start_in(Program::kFreqgen, device.folder());
  ASSERT_TRUE(s->wait_until(
      [&] { return s->screen_text().find("Change the frequency") != std::string::npos; },
      kScreenTimeout))
      << s->screen_text();
  ASSERT_TRUE(wait_sleeping(*s));
  s->send("y");
  ASSERT_TRUE(s->wait_until([&] { return s->screen_text().find("to abort") != std::string::npos; },
                            kScreenTimeout))
      << s->screen_text();
  ASSERT_TRUE(wait_sleeping(*s));
  s->send("5");
  ASSERT_TRUE(s->wait_until([&] { return shows_failure_report(*s, "FREQGEN "); }, kScreenTimeout))
      << s->screen_text();
  EXPECT_EQ(s->screen_text().find("From now"), std::string::npos) << s->screen_text();
  const auto end = answer_key_prompt(*s, "k");
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
}

}  // namespace
}  // namespace addon::testing
