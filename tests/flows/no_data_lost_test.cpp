// Random data files and random key scripts through both programs: whatever
// is typed, no byte changes except where a confirmed write may put one, and
// a changed place holds exactly a group copied from the byte table. Most
// of the editor's scripts follow its way to a write, so that the check of
// the changed place runs often; each test counts the rounds that wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "freqgen.h"
#include "memory_terminal.h"
#include "run/program_run.h"
#include "subedit.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using addon::testing::MemoryTerminal;
using addon::testing::TempDir;

Bytes random_bytes(std::mt19937& random, std::size_t max_length) {
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(length(random));
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
  return bytes;
}

// A byte table file that is mostly intact, with a few damaged bytes, so that
// copies from it can be told apart from made-up values.
Bytes random_table_file(std::mt19937& random, std::size_t max_length) {
  Bytes bytes = random_bytes(random, max_length);
  for (std::size_t i = 0; i < bytes.size() && i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  std::uniform_int_distribution<std::size_t> where(0, 300);
  for (int k = 0; k < 3; ++k) {
    const std::size_t i = where(random);
    if (i < bytes.size()) bytes[i] = static_cast<std::uint8_t>(random());
  }
  return bytes;
}

// 1-based byte of a file image, zero past its end.
std::uint8_t at(const Bytes& file, std::size_t position) {
  return position >= 1 && position <= file.size() ? file[position - 1] : 0;
}

// Pieces that the programs react to, mixed with noise.
std::string random_script(std::mt19937& random, const std::vector<std::string>& pieces) {
  std::uniform_int_distribution<std::size_t> count(1, 30);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string script;
  for (std::size_t n = count(random); n > 0; --n) script += pieces[pick(random)];
  return script;
}

// The editor's way to a write (a folder line, Y, a count line), taken a
// few times over, with noise pieces thrown in between the steps now and
// then: most rounds reach the dialog and write, and some are derailed.
std::string editor_script(std::mt19937& random, const std::vector<std::string>& noise) {
  const std::vector<std::string> folders = {"a\r", "H\r", "q\r", " c \r", "y\r", "B\r"};
  const std::vector<std::string> answers = {"y", "Y", "y", "Y", "n", "N"};
  const std::vector<std::string> counts = {"7\r",    "255\r", "1.5\r", "0\r",  "300\r",
                                           "&HFF\r", "-3\r",  "12\r",  "99\r", "2.5\r"};
  auto any = [&random](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  std::uniform_int_distribution<int> percent(0, 99);
  std::string script;
  auto maybe_noise = [&] {
    if (percent(random) < 15) script += any(noise);
  };
  for (int moves = std::uniform_int_distribution<int>(1, 5)(random); moves > 0; --moves) {
    script += any(folders);
    maybe_noise();
    const std::string answer = any(answers);
    script += answer;
    maybe_noise();
    // After a refusal the menu is back, and a count would end the program.
    if (answer == "n" || answer == "N") continue;
    script += any(counts);
    maybe_noise();
  }
  return script;
}

// The record positions at which the editor may write: p to p + 4 for the
// 25 folders' records.
bool editor_may_write(std::size_t position) {
  static const int kRecords[] = {17, 18, 19, 20, 21, 23, 24, 9,  29, 10, 26, 28, 22,
                                 16, 1,  2,  3,  4,  5,  6,  12, 13, 11, 15, 14};
  for (int record : kRecords) {
    const std::size_t p = static_cast<std::size_t>(16 * (record - 1) + 3);
    if (position >= p && position <= p + 4) return true;
  }
  return false;
}

TEST(NoDataLost, EditorChangesOnlyFolderCountsAndCopiesThemFromTheTable) {
  const std::vector<std::string> pieces = {
      "a\r",    "H\r",   "y\r",   "q\r",   " c \r", "y",      "n",    "Y", "N",
      "7\r",    "255\r", "1.5\r", "0\r",   "300\r", "&HFF\r", "-3\r", "x", "\x1b",
      "\x1b[A", "\x08",  "1",     "abc\r", "\x03",  "z\r",    "\r"};
  int rounds_that_wrote = 0;
  for (int round = 0; round < 150; ++round) {
    std::mt19937 random(static_cast<std::uint32_t>(7919 * round + 1));
    TempDir dir;
    const Bytes plan = random_bytes(random, 600);
    const Bytes table = random_table_file(random, 400);
    dir.write_file("Randplan.fil", plan);
    dir.write_file("TPN.fil", table);
    MemoryTerminal terminal;
    terminal.type(round % 3 == 0 ? random_script(random, pieces) : editor_script(random, pieces));
    const addon::ProgramOutcome outcome = addon::run_program_captured(
        terminal, "SUBEDIT ", subedit::run_subedit, addon::system_file_calls());
    ASSERT_EQ(outcome.exit_status, 0);

    EXPECT_EQ(dir.read_file("TPN.fil"), table) << "round " << round;
    const Bytes after = dir.read_file("Randplan.fil");
    ASSERT_GE(after.size(), plan.size());
    for (std::size_t pos = 1; pos <= after.size(); ++pos) {
      if (!editor_may_write(pos)) {
        ASSERT_EQ(at(after, pos), at(plan, pos)) << "round " << round << " position " << pos;
      }
    }
    // A changed folder window p..p+4 holds b0, b0, b1, b2, b3 of one group
    // of the table read at a position from 2 to 256.
    bool written = false;
    for (std::size_t p = 3; p + 4 <= after.size(); p += 16) {
      if (!editor_may_write(p)) continue;
      bool same = true;
      for (std::size_t k = 0; k < 5; ++k) same = same && at(after, p + k) == at(plan, p + k);
      if (same) continue;
      bool copied = false;
      for (std::size_t src = 2; src <= 256 && !copied; ++src) {
        copied = at(after, p) == at(table, src) && at(after, p + 1) == at(table, src) &&
                 at(after, p + 2) == at(table, src + 1) && at(after, p + 3) == at(table, src + 2) &&
                 at(after, p + 4) == at(table, src + 3);
      }
      EXPECT_TRUE(copied) << "round " << round << " window at " << p;
      written = true;
    }
    rounds_that_wrote += written ? 1 : 0;
  }
  // The check of the changed bytes above is only worth something if it
  // ran: a good share of the rounds must have written (64 of 150 do).
  EXPECT_GE(rounds_that_wrote, 50) << "of 150 rounds";
  RecordProperty("rounds_that_wrote", rounds_that_wrote);
}

TEST(NoDataLost, UtilityChangesOnlyTheFrequencyCodeAndCopiesItFromTheTable) {
  const std::vector<std::string> pieces = {"y",      "Y",    "n", "a",   "A",    "0",
                                           "5",      "9",    "x", "\r",  "\x1b", "\x1b[A",
                                           "\x1bOP", "\x03", "2", "\x7f"};
  const int kCodes[] = {0, 80, 40, 20, 10, 8, 6, 4, 3, 2};
  int rounds_that_wrote = 0;
  for (int round = 0; round < 150; ++round) {
    std::mt19937 random(static_cast<std::uint32_t>(104729 * round + 3));
    TempDir dir;
    const Bytes table = random_table_file(random, 2600);
    dir.write_file("TPN.fil", table);
    MemoryTerminal terminal;
    const std::string script = random_script(random, pieces);
    terminal.type(script);
    const addon::ProgramOutcome outcome = addon::run_program_captured(
        terminal, "FREQGEN ", freqgen::run_freqgen, addon::system_file_calls());
    ASSERT_EQ(outcome.exit_status, 0);

    const Bytes after = dir.read_file("TPN.fil");
    ASSERT_GE(after.size(), table.size());
    for (std::size_t pos = 1; pos <= after.size(); ++pos) {
      if (pos < 2063 || pos > 2066) {
        ASSERT_EQ(at(after, pos), at(table, pos)) << "round " << round << " position " << pos;
      }
    }
    bool same = true;
    for (std::size_t k = 0; k < 4; ++k) same = same && at(after, 2063 + k) == at(table, 2063 + k);
    if (same && after.size() == table.size()) continue;
    // A write needs a Y followed by a digit somewhere in what was typed.
    EXPECT_NE(script.find_first_of("yY"), std::string::npos) << "round " << round;
    bool copied = false;
    for (int code : kCodes) {
      const auto src = static_cast<std::size_t>(code + 1);
      bool match = true;
      for (std::size_t k = 0; k < 4; ++k)
        match = match && at(after, 2063 + k) == at(table, src + k);
      copied = copied || match;
    }
    EXPECT_TRUE(copied) << "round " << round;
    ++rounds_that_wrote;
  }
  // As for the editor: the check of the copied group must have run often
  // (65 of 150 rounds write).
  EXPECT_GE(rounds_that_wrote, 50) << "of 150 rounds";
  RecordProperty("rounds_that_wrote", rounds_that_wrote);
}

}  // namespace
