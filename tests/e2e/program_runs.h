// Shared pieces of the end-to-end runs that disturb a program from outside
// (signals, window sizes, a vanished terminal, hostile input): the data
// folder both programs work in, the waits each program reaches, a copy of
// the whole screen to compare with later, and the checks that the terminal
// was given back as it was.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data_files.h"
#include "e2e_screens.h"
#include "pty_session.h"
#include "temp_dir.h"

namespace addon::testing {

enum class Program { kSubedit, kFreqgen };

inline const char* program_path(Program p) {
  return p == Program::kSubedit ? SUBEDIT_PATH : FREQGEN_PATH;
}

// Records the editor's first folders show: A, B, C and D.
constexpr int kRecordOfA = 17;
constexpr int kRecordOfB = 18;
constexpr int kRecordOfD = 20;

constexpr const char* kCountPrompt = " Type the number of subfolders (1 to 255) ";
constexpr const char* kMenuQuitText = "to quit the programme and to save the setting   ? ";

// Counts for every record; the folders A to D get short lists so that
// their dialogs keep the question on row 16.
inline std::map<int, std::uint8_t> small_dialog_counts() {
  std::map<int, std::uint8_t> counts;
  for (int record = 1; record <= kRandplanRecords; ++record) {
    counts[record] = static_cast<std::uint8_t>((record * 37 + 11) % 256);
  }
  counts[kRecordOfA] = 3;
  counts[kRecordOfB] = 2;
  counts[19] = 5;
  counts[kRecordOfD] = 4;
  return counts;
}

// The data folder of one run, with both data files of both programs.
class DataFolder {
 public:
  DataFolder() {
    dir_.write_file("TPN.fil", make_tpn_image(4096, 80));
    dir_.write_file("Randplan.fil", make_randplan_image(small_dialog_counts()));
    randplan_ = dir_.read_file("Randplan.fil");
    tpn_ = dir_.read_file("TPN.fil");
  }

  const TempDir& dir() const { return dir_; }
  std::unique_ptr<PtySession> start(Program p, int rows = 25, int cols = 80,
                                    bool forwards_hangup = true) const {
    PtySession::Options options;
    options.program = program_path(p);
    options.working_directory = dir_.path();
    options.rows = rows;
    options.cols = cols;
    options.shell_forwards_hangup = forwards_hangup;
    return std::make_unique<PtySession>(options);
  }

  const std::vector<std::uint8_t>& randplan_at_start() const { return randplan_; }
  const std::vector<std::uint8_t>& tpn_at_start() const { return tpn_; }

  // The folder's names, for a check that nothing was added (a core file,
  // a stray file created under another name).
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      out.insert(entry.path().filename().string());
    }
    return out;
  }

  // Both files byte for byte as at the start, and no other file.
  std::string changes() const {
    std::string out;
    if (dir_.read_file("Randplan.fil") != randplan_) out += "Randplan.fil changed\n";
    if (dir_.read_file("TPN.fil") != tpn_) out += "TPN.fil changed\n";
    const std::set<std::string> want = {"Randplan.fil", "TPN.fil"};
    if (names() != want) {
      out += "files now:";
      for (const auto& n : names()) out += " " + n;
      out += "\n";
    }
    return out;
  }

  // Randplan.fil after the editor stored `count` for the record: the
  // table group for the count written at the count's position and again one
  // byte further on.
  std::vector<std::uint8_t> randplan_with(int record, int count) const {
    std::vector<std::uint8_t> bytes = randplan_;
    const std::size_t at = randplan_count_position(record) - 1;
    const auto group = table_group(count);
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = group[i];
    for (std::size_t i = 0; i < 4; ++i) bytes[at + 1 + i] = group[i];
    return bytes;
  }

  // TPN.fil after FREQGEN stored the level whose code is `code`.
  std::vector<std::uint8_t> tpn_with_code(int code) const {
    std::vector<std::uint8_t> bytes = tpn_;
    const auto group = table_group(code);
    for (std::size_t i = 0; i < 4; ++i) bytes[2063 - 1 + i] = group[i];
    return bytes;
  }

 private:
  // The four bytes at position value + 1 of the byte table.
  std::array<std::uint8_t, 4> table_group(int value) const {
    std::array<std::uint8_t, 4> group{};
    for (std::size_t i = 0; i < 4; ++i) group[i] = tpn_.at(static_cast<std::size_t>(value) + i);
    return group;
  }

  TempDir dir_;
  std::vector<std::uint8_t> randplan_;
  std::vector<std::uint8_t> tpn_;
};

// ---- the waits of both programs ----

inline bool is_raw(const struct termios& t) {
  return (t.c_lflag & (ECHO | ICANON | ISIG)) == 0 && (t.c_iflag & IXON) == 0;
}

// Bytes the program has read so far, from the kernel's count (its data
// files included).
inline std::uint64_t bytes_read(const PtySession& s) {
  std::ifstream io("/proc/" + std::to_string(s.pid()) + "/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return 0;
}

// How many typed bytes wait in the terminal for the program to read them;
// -1 when its standard input is no terminal (or is gone). Looked at
// through the program's own descriptor, opened anew for a moment.
inline int bytes_waiting(const PtySession& s) {
  const std::string path = "/proc/" + std::to_string(s.pid()) + "/fd/0";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int waiting = -1;
  if (::isatty(fd) == 0 || ::ioctl(fd, FIONREAD, &waiting) != 0) waiting = -1;
  ::close(fd);
  return waiting;
}

// Until the program sleeps with no typed byte left unread in the terminal:
// it has painted and blocks for the next key. Neither changes with output,
// so both are looked at every few milliseconds while whatever the program
// writes is taken in. Bytes just sent may take a moment to reach the
// terminal's queue: after sending keys, wait with wait_taken instead.
inline bool wait_sleeping(PtySession& s, std::chrono::milliseconds timeout = kScreenTimeout) {
  auto settled = [&] { return bytes_waiting(s) <= 0 && s.process_state() == 'S'; };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (settled()) return true;
    s.pump(std::chrono::milliseconds(5));
  }
  return settled();
}

// Until the program has read `count` bytes more than `read_before` (a
// bytes_read() taken before they were sent), the terminal holds no typed
// byte, and the program sleeps again: it has taken the keys in, and
// whatever they were going to do has been done (or left undone) by then.
// (While it waits for a key the program reads no file, so the count grows
// by the keys first.)
inline ::testing::AssertionResult wait_taken(PtySession& s, std::uint64_t read_before,
                                             std::size_t count,
                                             std::chrono::milliseconds timeout = kScreenTimeout) {
  auto taken = [&] {
    return bytes_read(s) >= read_before + count && bytes_waiting(s) <= 0 &&
           s.process_state() == 'S';
  };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (taken()) return ::testing::AssertionSuccess();
    s.pump(std::chrono::milliseconds(5));
  }
  if (taken()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the program did not take the keys in: " << bytes_read(s) - read_before << " of "
         << count << " bytes read, " << bytes_waiting(s) << " waiting, state " << s.process_state();
}

inline ::testing::AssertionResult send_and_wait_taken(PtySession& s, std::string_view keys) {
  const std::uint64_t before = bytes_read(s);
  s.send(keys);
  return wait_taken(s, before, keys.size());
}

// SUBEDIT's menu, waiting behind "? " on row 24 with the cursor shown.
inline ::testing::AssertionResult reach_menu(PtySession& s) {
  auto waiting = [&] {
    const std::string row = s.row_text(24);
    return row.find(kMenuQuitText) != std::string::npos && row.substr(76, 2) == "? " &&
           s.cursor_visible();
  };
  if (!s.wait_until(waiting, kScreenTimeout)) {
    return ::testing::AssertionFailure() << "no menu line entry\n" << s.screen_text();
  }
  return ::testing::AssertionSuccess();
}

// Folder A's dialog asking Y or N, the cursor hidden.
inline ::testing::AssertionResult reach_dialog_of_a(PtySession& s) {
  if (auto r = reach_menu(s); !r) return r;
  s.send("a\r");
  if (!s.wait_until(
          [&] {
            return s.row_text(16).find("Do you really want") != std::string::npos &&
                   !s.cursor_visible();
          },
          kScreenTimeout)) {
    return ::testing::AssertionFailure() << "no dialog question\n" << s.screen_text();
  }
  return ::testing::AssertionSuccess();
}

// The count prompt of folder A's dialog on row 20, the cursor behind it.
inline ::testing::AssertionResult reach_count_prompt(PtySession& s) {
  if (auto r = reach_dialog_of_a(s); !r) return r;
  s.send("y");
  const std::string want = std::string(kCountPrompt) + "?";
  if (!s.wait_until([&] { return s.row_text_trimmed(20) == want && s.cursor_visible(); },
                    kScreenTimeout)) {
    return ::testing::AssertionFailure() << "no count prompt\n" << s.screen_text();
  }
  return ::testing::AssertionSuccess();
}

// FREQGEN's first screen asking Y or N on row 22.
inline ::testing::AssertionResult reach_question(PtySession& s) {
  if (!s.wait_until(
          [&] {
            return s.row_text(22).find("missions ? <Y/N>") != std::string::npos &&
                   !s.cursor_visible();
          },
          kScreenTimeout)) {
    return ::testing::AssertionFailure() << "no question\n" << s.screen_text();
  }
  return ::testing::AssertionSuccess();
}

// FREQGEN's menu of levels, polling for a digit or A.
inline ::testing::AssertionResult reach_levels(PtySession& s) {
  if (auto r = reach_question(s); !r) return r;
  s.send("y");
  if (!s.wait_until([&] { return s.row_text_trimmed(20) == " Type 0-9 or type <A> to abort"; },
                    kScreenTimeout)) {
    return ::testing::AssertionFailure() << "no level menu\n" << s.screen_text();
  }
  return ::testing::AssertionSuccess();
}

enum class WaitKind { kMenuLine, kDialogKey, kCountLine, kQuestionKey, kLevelKey };

struct WaitPoint {
  const char* name;
  Program program;
  WaitKind kind;
  bool line_input;
};

inline void PrintTo(const WaitPoint& w, std::ostream* out) { *out << w.name; }

constexpr std::array<WaitPoint, 5> kWaitPoints = {{
    {"SubeditMenuLine", Program::kSubedit, WaitKind::kMenuLine, true},
    {"SubeditDialogKey", Program::kSubedit, WaitKind::kDialogKey, false},
    {"SubeditCountLine", Program::kSubedit, WaitKind::kCountLine, true},
    {"FreqgenQuestionKey", Program::kFreqgen, WaitKind::kQuestionKey, false},
    {"FreqgenLevelKey", Program::kFreqgen, WaitKind::kLevelKey, false},
}};

inline ::testing::AssertionResult reach(PtySession& s, WaitKind kind) {
  switch (kind) {
    case WaitKind::kMenuLine: return reach_menu(s);
    case WaitKind::kDialogKey: return reach_dialog_of_a(s);
    case WaitKind::kCountLine: return reach_count_prompt(s);
    case WaitKind::kQuestionKey: return reach_question(s);
    case WaitKind::kLevelKey: return reach_levels(s);
  }
  return ::testing::AssertionFailure() << "unknown wait";
}

// ---- a copy of the screen ----

struct ScreenCopy {
  int rows = 0;
  int cols = 0;
  std::vector<ScreenCell> cells;
  const ScreenCell& at(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
  }
};

inline ScreenCopy copy_screen(const PtySession& s) {
  ScreenCopy copy;
  copy.rows = s.rows();
  copy.cols = s.cols();
  for (int row = 1; row <= copy.rows; ++row) {
    for (int col = 1; col <= copy.cols; ++col) copy.cells.push_back(s.cell(row, col));
  }
  return copy;
}

// Where the window shows other cells than the copy: inside the copy's
// area every character, and the colour of every one that is not blank;
// beyond it (a larger window) only blanks. Empty when they agree.
inline std::string copy_differences(const PtySession& s, const ScreenCopy& copy) {
  std::string out;
  int wrong = 0;
  for (int row = 1; row <= s.rows(); ++row) {
    for (int col = 1; col <= s.cols(); ++col) {
      const ScreenCell got = s.cell(row, col);
      const bool inside = row <= copy.rows && col <= copy.cols;
      const ScreenCell want = inside ? copy.at(row, col) : ScreenCell{};
      bool same = got.ch == want.ch;
      if (same && inside && want.ch != U' ') {
        same = got.fg == want.fg && got.bg == want.bg && got.blink == want.blink;
      }
      if (same) continue;
      if (wrong++ < 5) {
        out += "row " + std::to_string(row) + " col " + std::to_string(col) + ": got '" +
               utf8_of(std::u32string(1, got.ch)) + "' fg " + std::to_string(got.fg) + ", want '" +
               utf8_of(std::u32string(1, want.ch)) + "' fg " + std::to_string(want.fg) + "\n";
      }
    }
  }
  if (wrong > 5) out += std::to_string(wrong - 5) + " more cells differ\n";
  return out;
}

inline std::string wait_for_copy(PtySession& s, const ScreenCopy& copy) {
  s.wait_until([&] { return copy_differences(s, copy).empty(); }, kScreenTimeout);
  return copy_differences(s, copy);
}

// ---- the terminal after an end ----

// The terminal as before the start, the cursor shown, and text that a shell
// writes next comes out in the terminal's default colours.
inline void expect_terminal_given_back(PtySession& s) {
  if (s.has_ended()) {
    EXPECT_TRUE(s.wait_output_end(kScreenTimeout)) << "the terminal's program side stays open";
  }
  EXPECT_TRUE(same_terminal_settings(s.settings_now(), s.settings_at_start()))
      << "now:    " << describe_terminal_settings(s.settings_now())
      << "\nbefore: " << describe_terminal_settings(s.settings_at_start());
  EXPECT_TRUE(s.wait_until([&] { return s.cursor_visible(); }, kScreenTimeout))
      << "the cursor stays hidden";
  const int row = s.cursor_row();
  const int col = s.cursor_col();
  s.inject_output("#");
  const ScreenCell c = s.cell(row, col);
  EXPECT_EQ(c.ch, U'#');
  EXPECT_EQ(c.fg, -1) << "the shell's text would not have the default colour";
  EXPECT_EQ(c.bg, -1);
  EXPECT_FALSE(c.blink);
  EXPECT_FALSE(c.bold);
}

inline std::string describe_end(const std::optional<ProcessEnd>& end) {
  if (!end) return "still running";
  if (end->exited) return "exit " + std::to_string(end->code);
  if (end->signalled) return "signal " + std::to_string(end->signal);
  return "lost";
}

// Sends the signal and holds that the program ends by that very signal,
// as a process ends by one that it does not catch.
inline ::testing::AssertionResult dies_of_signal(PtySession& s, int sig) {
  s.send_signal(sig);
  const auto end = s.wait_exit(kScreenTimeout);
  if (!end) return ::testing::AssertionFailure() << "the program did not end\n" << s.screen_text();
  if (!end->signalled || end->signal != sig) {
    return ::testing::AssertionFailure()
           << "it ended by " << describe_end(end) << ", not signal " << sig;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace addon::testing
