// Which data files are open while a program waits for the user: looked at
// from the in-memory terminal at the moment each key is read, before the
// program sees it. SUBEDIT holds nothing open while it waits; FREQGEN keeps
// its settings file open from the moment it has read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_files.h"
#include "file_table_peer.h"
#include "freqgen.h"
#include "memory_terminal.h"
#include "run/program_run.h"
#include "subedit.h"
#include "temp_dir.h"

namespace {

using addon::testing::make_tpn_image;
using addon::testing::MemoryTerminal;
using addon::testing::TempDir;

// The numbers of the files open now, out of every number a program may use.
std::vector<int> open_file_numbers() {
  std::vector<int> open;
  for (int number = 1; number <= 255; ++number) {
    if (addon::testing::is_open(number)) open.push_back(number);
  }
  return open;
}

// One key the user types, where the program waits for it, and the files
// that must be open at that moment.
struct Wait {
  std::string keys;
  std::string waiting_at;
  std::vector<int> open;
};

// Types each wait's keys as one chunk and records the open files when the
// chunk is read; every hook must have run.
void expect_open_files_while_waiting(addon::ProgramBody body, const char* module,
                                     const std::vector<Wait>& waits) {
  MemoryTerminal terminal;
  std::vector<std::vector<int>> seen(waits.size());
  for (std::size_t i = 0; i < waits.size(); ++i) {
    terminal.type(waits[i].keys);
    terminal.when_read(waits[i].keys, [&seen, i] { seen[i] = open_file_numbers(); });
  }
  const addon::ProgramOutcome outcome =
      addon::run_program_captured(terminal, module, body, addon::system_file_calls());
  ASSERT_EQ(terminal.read_hooks_left(), 0u) << "not every key was read";
  for (std::size_t i = 0; i < waits.size(); ++i) {
    EXPECT_EQ(seen[i], waits[i].open) << "while waiting at " << waits[i].waiting_at;
  }
  EXPECT_EQ(outcome.files_open_after_end, 0) << "after the end";
}

TEST(OpenFilesWhileWaiting, SubeditHoldsNoFileOpenAtAnyPrompt) {
  TempDir dir;
  dir.write_file("Randplan.fil", std::vector<std::uint8_t>(480, 3));
  dir.write_file("TPN.fil", make_tpn_image());
  // Keys that differ from one wait to the next, so that each hook fires at
  // its own read: menu, refused update, menu, accepted update, count, menu.
  expect_open_files_while_waiting(subedit::run_subedit, "SUBEDIT ",
                                  {
                                      {"a\r", "the first menu", {}},
                                      {"n", "the first yes/no question", {}},
                                      {"b\r", "the menu after a refusal", {}},
                                      {"y", "the second yes/no question", {}},
                                      {"7\r", "the count prompt", {}},
                                      {"z\r", "the menu after a write", {}},
                                  });
  // The run went the whole way: the count typed for B was stored.
  EXPECT_EQ(dir.read_file("Randplan.fil").at(addon::testing::randplan_count_position(18) - 1), 7);
}

TEST(OpenFilesWhileWaiting, FreqgenKeepsOnlyItsSettingsFileOpen) {
  TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image(4096, 40));
  const std::vector<int> settings{freqgen::kSettingsFileNumber};
  // Question, menu (aborted), question again, menu, then a level.
  expect_open_files_while_waiting(freqgen::run_freqgen, "FREQGEN ",
                                  {
                                      {"y", "the first question", settings},
                                      {"a", "the first menu", settings},
                                      {"Y", "the question after the abort", settings},
                                      {"3", "the second menu", settings},
                                  });
  EXPECT_EQ(dir.read_file("TPN.fil").at(2062), 20) << "the chosen level was not stored";
}

}  // namespace
