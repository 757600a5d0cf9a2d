// Both programs run whole, in-process, with one operating-system call made
// to fail: every errno of the sorting table at every kind of file call the
// programs make (an open of an existing file, the create of a missing one,
// a read, a write, the flush after a change's writes, a close), and a
// write that stops part-way. Each run must
// end with the one-line report of the error number the table gives, exit
// with status 0, give the terminal back, and leave the data files exactly
// as the calls that completed left them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data_files.h"
#include "errors/program_end.h"
#include "files/file_operations.h"
#include "flow_helpers.h"
#include "freqgen.h"
#include "memory_terminal.h"
#include "platform/file_calls.h"
#include "platform/posix/errno_errors.h"
#include "platform/posix/posix_file_calls.h"
#include "run/program_run.h"
#include "screen/ansi_sequences.h"
#include "subedit.h"
#include "temp_dir.h"

namespace {

using addon::ErrnoErrors;
using addon::PosixCalls;
using addon::testing::MemoryTerminal;
using addon::testing::TempDir;
using flows::Bytes;

// The texts of the error numbers that file failures end with.
const std::map<int, std::string>& report_messages() {
  static const std::map<int, std::string> messages = {
      {25, "Device fault"},   {57, "Device I/O error"},   {61, "Disk full"},
      {67, "Too many files"}, {68, "Device unavailable"}, {70, "Permission denied"},
      {71, "Disk not ready"}, {72, "Disk-media error"},   {75, "Path/File access error"},
      {76, "Path not found"},
  };
  return messages;
}

enum class Call { kOpen, kCreate, kRead, kWrite, kShortWrite, kFlush, kClose };

// Which call fails: calls of this kind on the named file (any letter case)
// pass until `skip` of them have been made, and from then on every one
// fails. An open that fails is every attempt of an open without O_CREAT;
// a create is an open with O_CREAT.
struct Fault {
  std::string file;  // lower case
  Call call;
  int skip;
};

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string base_name(const char* path) {
  const std::string text(path);
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The real calls, except the one the fault names. A short write stores the
// first short_length bytes and reports that count, with errno left holding
// the row's value: a count below the one asked for is what tells a full
// medium, whatever errno says.
class FaultInjector {
 public:
  FaultInjector(Fault fault, int errno_value, std::size_t short_length)
      : fault_(std::move(fault)), errno_(errno_value), short_length_(short_length) {}

  PosixCalls calls() {
    PosixCalls calls = addon::posix_system_calls();
    calls.open = [this](const char* path, int flags, mode_t mode) {
      return open(path, flags, mode);
    };
    calls.pread = [this](int fd, void* buffer, std::size_t count, off_t offset) -> ssize_t {
      if (!is_target(fd)) return ::pread(fd, buffer, count, offset);
      if (fault_.call == Call::kRead && reads_ >= fault_.skip) return fail();
      ++reads_;
      return ::pread(fd, buffer, count, offset);
    };
    calls.pwrite = [this](int fd, const void* buffer, std::size_t count, off_t offset) -> ssize_t {
      if (!is_target(fd)) return ::pwrite(fd, buffer, count, offset);
      if (fault_.call == Call::kWrite && writes_ >= fault_.skip) return fail();
      if (fault_.call == Call::kShortWrite && writes_ >= fault_.skip) {
        ++injected_;
        const std::size_t length = std::min(short_length_, count);
        const ssize_t put = length == 0 ? 0 : ::pwrite(fd, buffer, length, offset);
        errno = errno_;
        return put;
      }
      ++writes_;
      return ::pwrite(fd, buffer, count, offset);
    };
    // A failing flush leaves the bytes in the system's cache, as a device
    // that cannot store them does until the next remount.
    calls.fdatasync = [this](int fd) {
      if (!is_target(fd)) return ::fdatasync(fd);
      if (fault_.call == Call::kFlush && flushes_ >= fault_.skip) return fail();
      ++flushes_;
      return ::fdatasync(fd);
    };
    calls.close = [this](int fd) {
      if (!is_target(fd)) return ::close(fd);
      fds_.erase(fd);
      if (fault_.call == Call::kClose && closes_ >= fault_.skip) {
        ::close(fd);  // the handle is given up all the same
        return fail();
      }
      ++closes_;
      return ::close(fd);
    };
    return calls;
  }

  int injected() const { return injected_; }

 private:
  int open(const char* path, int flags, mode_t mode) {
    if (lower(base_name(path)) != fault_.file) return ::open(path, flags, mode);
    const bool create = (flags & O_CREAT) != 0;
    if (fault_.call == (create ? Call::kCreate : Call::kOpen) && opens_ >= fault_.skip)
      return fail();
    const int fd = ::open(path, flags, mode);
    if (fd >= 0) {
      fds_.insert(fd);
      if (!create) ++opens_;
    }
    return fd;
  }

  bool is_target(int fd) const { return fds_.count(fd) != 0; }

  int fail() {
    ++injected_;
    errno = errno_;
    return -1;
  }

  Fault fault_;
  int errno_;
  std::size_t short_length_;
  std::set<int> fds_;
  int opens_ = 0;
  int reads_ = 0;
  int writes_ = 0;
  int closes_ = 0;
  int flushes_ = 0;
  int injected_ = 0;
};

int expected_error(Call call, const ErrnoErrors& row) {
  switch (call) {
    case Call::kOpen: return row.open;
    case Call::kCreate: return row.create;
    case Call::kRead: return row.read;
    case Call::kWrite: return row.write;
    case Call::kShortWrite: return 61;
    // What the device could not store is a failed write.
    case Call::kFlush: return row.write;
    case Call::kClose: return row.close;
  }
  return 0;
}

// Bytes of a write that reach the file: all four, none, or as many as the
// short write stores.
constexpr int kShortLength = -1;

struct Kind {
  const char* name;
  const char* site;  // the step that fails; one step, one address
  Fault fault;
  bool target_missing;  // the file is absent when the program starts
  int first_write_stored;
  int second_write_stored;
};

// Copies the first `stored` bytes of group to the 1-based position.
void apply_write(Bytes& file, std::size_t position, const Bytes& group, int stored,
                 std::size_t short_length) {
  const std::size_t count =
      stored == kShortLength ? short_length : static_cast<std::size_t>(stored);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t index = position - 1 + i;
    if (file.size() <= index) file.resize(index + 1, 0);
    file[index] = group[i];
  }
}

// The names in the current folder.
std::set<std::string> folder_names(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

struct Seen {
  addon::ProgramOutcome outcome;
  std::string address;
};

// Runs the program with the fault in place and checks everything but the
// files: the end, the report row and the key prompt below it, the terminal.
Seen run_with_fault(addon::ProgramBody body, const char* module,
                    const std::vector<std::string>& keys, const Fault& fault,
                    const ErrnoErrors& row, std::size_t short_length) {
  FaultInjector injector(fault, row.code, short_length);
  MemoryTerminal terminal;
  for (const std::string& chunk : keys) terminal.type(chunk);
  Seen seen;
  seen.outcome =
      addon::run_program_captured(terminal, module, body, addon::file_calls_over(injector.calls()));
  const int error = expected_error(fault.call, row);
  EXPECT_GT(injector.injected(), 0) << "the call never came";
  // The end has closed every file.
  EXPECT_EQ(seen.outcome.files_open_after_end, 0);
  EXPECT_EQ(seen.outcome.exit_status, 0);
  EXPECT_EQ(seen.outcome.end.kind, addon::ProgramEnd::Kind::kFailure);
  EXPECT_EQ(seen.outcome.end.error, error);

  const auto message = report_messages().find(error);
  EXPECT_NE(message, report_messages().end()) << "error " << error << " is no file failure";
  if (message == report_messages().end()) return seen;
  const std::string prefix = message->second + " in module " + module + " at address ";
  const std::regex form("([0-9A-F]{4}:[0-9A-F]{4}) *");
  int report_row = 0;
  for (int r = 1; r <= addon::kScreenRows; ++r) {
    const std::string text = flows::row_text(seen.outcome.screen, r);
    if (text.compare(0, prefix.size(), prefix) != 0) continue;
    EXPECT_EQ(report_row, 0) << "a second report on row " << r;
    report_row = r;
    std::smatch match;
    const std::string rest = text.substr(prefix.size());
    EXPECT_TRUE(std::regex_match(rest, match, form)) << "row " << r << ": [" << text << "]";
    if (!match.empty()) seen.address = match[1];
  }
  EXPECT_GT(report_row, 0) << "no report row \"" << prefix << "XXXX:XXXX\"";
  if (report_row > 0 && report_row + 2 <= addon::kScreenRows) {
    EXPECT_EQ(flows::trimmed_row(seen.outcome.screen, report_row + 1), "");
    EXPECT_EQ(flows::trimmed_row(seen.outcome.screen, report_row + 2),
              "Hit any key to return to system");
  } else {
    ADD_FAILURE() << "report on row " << report_row << " leaves no room for the key prompt";
  }

  // The keyboard mode is back, and the last thing written shows the cursor.
  EXPECT_EQ(terminal.raw_mode_entries(), 1);
  EXPECT_FALSE(terminal.in_raw_mode());
  const std::string& output = terminal.output();
  const std::size_t shown = output.rfind(addon::ansi::kShowCursor);
  EXPECT_NE(shown, std::string::npos);
  const std::size_t hidden = output.rfind(addon::ansi::kHideCursor);
  if (shown != std::string::npos && hidden != std::string::npos) {
    EXPECT_GT(shown, hidden);
  }
  return seen;
}

// The same failing step gives the same address for every errno, and two
// different steps never share one.
void expect_one_address_per_step(
    const std::map<std::string, std::set<std::string>>& addresses_by_site) {
  std::map<std::string, std::string> site_of_address;
  for (const auto& [site, addresses] : addresses_by_site) {
    EXPECT_EQ(addresses.size(), 1U) << site;
    for (const std::string& address : addresses) {
      const auto [it, fresh] = site_of_address.emplace(address, site);
      EXPECT_TRUE(fresh) << "steps \"" << site << "\" and \"" << it->second << "\" both report "
                         << address;
    }
  }
}

// SUBEDIT: folder A (record 17) with a count of 3, Y, and the count 7,
// whose group 7, 8, 9, 10 goes to positions 259 and 260 of Randplan.fil.
TEST(FaultsThroughTheEditor, EveryErrnoAtEveryFileCall) {
  const Bytes plan = addon::testing::make_randplan_image({{17, 3}});
  const Bytes table = addon::testing::make_tpn_image();
  const Bytes group = {7, 8, 9, 10};
  const std::vector<std::string> keys = {"a\r", "y", "7\r", "k"};

  const std::vector<Kind> kinds = {
      {"open of Randplan.fil for the counts",
       "count open",
       {"randplan.fil", Call::kOpen, 0},
       false,
       0,
       0},
      {"create of a missing Randplan.fil",
       "count open",
       {"randplan.fil", Call::kCreate, 0},
       true,
       0,
       0},
      {"read of a count", "count read", {"randplan.fil", Call::kRead, 0}, false, 0, 0},
      {"read of the last count", "count read", {"randplan.fil", Call::kRead, 29}, false, 0, 0},
      {"open of TPN.fil for the group", "table open", {"tpn.fil", Call::kOpen, 0}, false, 0, 0},
      {"create of a missing TPN.fil", "table open", {"tpn.fil", Call::kCreate, 0}, true, 0, 0},
      {"read of the group", "table read", {"tpn.fil", Call::kRead, 0}, false, 0, 0},
      {"open of Randplan.fil for the write",
       "plan open",
       {"randplan.fil", Call::kOpen, 30},
       false,
       0,
       0},
      {"first write", "first write", {"randplan.fil", Call::kWrite, 0}, false, 0, 0},
      {"second write", "second write", {"randplan.fil", Call::kWrite, 1}, false, 4, 0},
      {"first write stops part-way",
       "first write",
       {"randplan.fil", Call::kShortWrite, 0},
       false,
       kShortLength,
       0},
      {"second write stops part-way",
       "second write",
       {"randplan.fil", Call::kShortWrite, 1},
       false,
       4,
       kShortLength},
      {"flush after the writes",
       "flush after the writes",
       {"randplan.fil", Call::kFlush, 0},
       false,
       4,
       4},
      {"close after the writes",
       "close after the writes",
       {"randplan.fil", Call::kClose, 30},
       false,
       4,
       4},
  };

  std::map<std::string, std::set<std::string>> addresses;
  std::size_t row_number = 0;
  for (const ErrnoErrors& row : addon::system_error_rows()) {
    const std::size_t short_length = row_number++ % 4;
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + ", errno " + std::to_string(row.code) + " (" +
                   std::strerror(row.code) + ")");
      TempDir dir;
      const bool plan_missing = kind.target_missing && kind.fault.file == "randplan.fil";
      const bool table_missing = kind.target_missing && kind.fault.file == "tpn.fil";
      if (!plan_missing) dir.write_file("Randplan.fil", plan);
      if (!table_missing) dir.write_file("TPN.fil", table);

      const Seen seen =
          run_with_fault(subedit::run_subedit, "SUBEDIT ", keys, kind.fault, row, short_length);
      if (!seen.address.empty()) addresses[kind.site].insert(seen.address);

      // A file that could not be created is not there; nothing else is made.
      std::set<std::string> expected_names;
      if (!plan_missing) expected_names.insert("Randplan.fil");
      if (!table_missing) expected_names.insert("TPN.fil");
      EXPECT_EQ(folder_names(dir), expected_names);
      if (!plan_missing) {
        Bytes expected = plan;
        apply_write(expected, 259, group, kind.first_write_stored, short_length);
        apply_write(expected, 260, group, kind.second_write_stored, short_length);
        EXPECT_EQ(flows::differing_positions(expected, dir.read_file("Randplan.fil")),
                  std::vector<std::size_t>{});
      }
      if (!table_missing) {
        EXPECT_EQ(dir.read_file("TPN.fil"), table);
      }
    }
  }
  expect_one_address_per_step(addresses);
}

// FREQGEN: Y and level 5, whose group (the table's bytes 8, 9, 10, 11 at
// position 9) goes to positions 2063 to 2066 of TPN.fil. The file is named
// in the editor's spelling on disk, so each open finds it by letter case.
TEST(FaultsThroughTheUtility, EveryErrnoAtEveryFileCall) {
  const Bytes table = addon::testing::make_tpn_image(4096, 80);
  const Bytes group = {8, 9, 10, 11};
  const std::vector<std::string> keys = {"y", "5", "k"};

  const std::vector<Kind> kinds = {
      {"open for the setting", "setting open", {"tpn.fil", Call::kOpen, 0}, false, 0, 0},
      {"create of a missing TPN.FIL", "setting open", {"tpn.fil", Call::kCreate, 0}, true, 0, 0},
      {"read of the setting", "setting read", {"tpn.fil", Call::kRead, 0}, false, 0, 0},
      {"open for the write", "write open", {"tpn.fil", Call::kOpen, 1}, false, 0, 0},
      {"read of the level's group", "group read", {"tpn.fil", Call::kRead, 1}, false, 0, 0},
      {"write of the group", "write", {"tpn.fil", Call::kWrite, 0}, false, 0, 0},
      {"write stops part-way", "write", {"tpn.fil", Call::kShortWrite, 0}, false, kShortLength, 0},
      {"flush after the write", "flush after the write", {"tpn.fil", Call::kFlush, 0}, false, 4, 0},
      {"close after the write", "close after the write", {"tpn.fil", Call::kClose, 1}, false, 4, 0},
  };

  std::map<std::string, std::set<std::string>> addresses;
  std::size_t row_number = 0;
  for (const ErrnoErrors& row : addon::system_error_rows()) {
    const std::size_t short_length = row_number++ % 4;
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + ", errno " + std::to_string(row.code) + " (" +
                   std::strerror(row.code) + ")");
      TempDir dir;
      if (!kind.target_missing) dir.write_file("TPN.fil", table);

      const Seen seen =
          run_with_fault(freqgen::run_freqgen, "FREQGEN ", keys, kind.fault, row, short_length);
      if (!seen.address.empty()) addresses[kind.site].insert(seen.address);
      // No confirmation follows a failed write.
      for (int r = 1; r <= addon::kScreenRows; ++r) {
        EXPECT_EQ(flows::row_text(seen.outcome.screen, r).find("From now"), std::string::npos)
            << "row " << r;
      }

      if (kind.target_missing) {
        EXPECT_EQ(folder_names(dir), std::set<std::string>{});
        continue;
      }
      EXPECT_EQ(folder_names(dir), std::set<std::string>{"TPN.fil"});
      Bytes expected = table;
      apply_write(expected, 2063, group, kind.first_write_stored, short_length);
      EXPECT_EQ(flows::differing_positions(expected, dir.read_file("TPN.fil")),
                std::vector<std::size_t>{});
    }
  }
  expect_one_address_per_step(addresses);
}

}  // namespace
