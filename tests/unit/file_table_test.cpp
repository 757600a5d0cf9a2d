// The file layer on real files in a temporary folder: positioned reads and
// writes, the checks of numbers and positions, name matching without
// regard to case, the access fall-back and the failures of real devices.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counting_file_calls.h"
#include "errors/message_table.h"
#include "failure_capture.h"
#include "file_table_peer.h"
#include "file_table_scope.h"
#include "files/file_operations.h"
#include "privilege_drop.h"
#include "temp_dir.h"

namespace addon {
namespace {

using testing::granted_access;
using testing::is_open;

namespace fs = std::filesystem;
using testing::raised_error;
using testing::TempDir;

class FileTableTest : public ::testing::Test {
 protected:
  void SetUp() override { close_all(); }
  void TearDown() override {
    raised_error([] { close_all(); });
  }

  std::uintmax_t size_of(const std::string& name) const {
    return fs::file_size(dir_.path() / name);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  // Sets the folder's modification time an hour back, as a folder that
  // nobody has changed for a while, and waits (at most 5 s) until the
  // change time that this sets has settled too.
  void settle_folder() const {
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir_.path().c_str(), times, 0), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    DirectoryStamp stamp;
    while (std::chrono::steady_clock::now() < until) {
      ASSERT_EQ(system_file_calls().directory_stamp(dir_.path().string(), stamp), 0);
      if (stamp.settled) return;
    }
    FAIL() << "the folder's stamp did not settle";
  }

  TempDir dir_;
  // The table the test's file operations act on, as a program run's.
  testing::FileTableScope files_;
};

// --- Reads ---------------------------------------------------------------

TEST_F(FileTableTest, ReadPastTheEndGivesZeroBytesAndLeavesTheFileAlone) {
  dir_.write_file("DATA.fil", {1, 2, 3, 4});
  open_binary("DATA.fil", 1);
  EXPECT_EQ(read_at(1, 1, 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(read_at(1, 3, 4), (Bytes{3, 4, 0, 0}));
  EXPECT_EQ(read_at(1, 4, 6), (Bytes{4, 0, 0, 0, 0, 0}));
  EXPECT_EQ(read_at(1, 5, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(read_at(1, 2063, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(read_at(1, INT32_MAX, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_TRUE(read_at(1, 2, 0).empty());
  close_all();
  EXPECT_EQ(size_of("DATA.fil"), 4u);
  EXPECT_EQ(dir_.read_file("DATA.fil"), (Bytes{1, 2, 3, 4}));
}

TEST_F(FileTableTest, EveryByteValuePassesUnchanged) {
  Bytes all(256);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(255 - i);
  dir_.write_file("DATA.fil", all);
  open_binary("DATA.fil", 1);
  EXPECT_EQ(read_at(1, 1, 256), all);
  write_at(1, 257, all);
  close_all();
  Bytes twice = all;
  twice.insert(twice.end(), all.begin(), all.end());
  EXPECT_EQ(dir_.read_file("DATA.fil"), twice);
}

// Nothing is kept between calls: a change made to the file behind the
// layer's back shows at the next read, and a write is in the file at once.
TEST_F(FileTableTest, ReadsAndWritesGoStraightToTheFile) {
  dir_.write_file("DATA.fil", {1, 2, 3, 4});
  open_binary("DATA.fil", 1);
  open_binary("DATA.fil", 2);
  EXPECT_EQ(read_at(1, 1, 4), (Bytes{1, 2, 3, 4}));
  dir_.write_file("DATA.fil", {9, 8, 7, 6});
  EXPECT_EQ(read_at(1, 1, 4), (Bytes{9, 8, 7, 6}));
  write_at(2, 2, {0xAA});
  EXPECT_EQ(read_at(1, 1, 4), (Bytes{9, 0xAA, 7, 6}));
  EXPECT_EQ(dir_.read_file("DATA.fil"), (Bytes{9, 0xAA, 7, 6}));
}

TEST_F(FileTableTest, EachReadAndWriteIsOneSystemCall) {
  dir_.write_file("DATA.fil", Bytes(300, 5));
  testing::FileCallCounts counts;
  testing::FileTableScope seam(testing::counting_file_calls(counts));
  open_binary("DATA.fil", 1);
  const testing::FileCallCounts after_open = counts;
  read_at(1, 10, 4);
  read_at(1, 299, 4);  // straddles the end
  read_at(1, 5000, 4);
  EXPECT_EQ(counts.reads - after_open.reads, 3);
  write_at(1, 7, {1, 2, 3, 4});
  write_at(1, 2063, {1, 2, 3, 4});
  EXPECT_EQ(counts.writes - after_open.writes, 2);
  EXPECT_EQ(counts.opens, after_open.opens);
  EXPECT_EQ(counts.closes, after_open.closes);
}

// --- Writes --------------------------------------------------------------

TEST_F(FileTableTest, WritePastTheEndLeavesAGapOfZeroBytes) {
  Bytes start(100);
  for (std::size_t i = 0; i < start.size(); ++i) start[i] = static_cast<std::uint8_t>(i + 1);
  dir_.write_file("TPN.fil", start);
  open_binary("TPN.fil", 1);
  write_at(1, 2063, {0x50, 0x51, 0x52, 0x53});
  close_all();
  const Bytes after = dir_.read_file("TPN.fil");
  ASSERT_EQ(after.size(), 2066u);
  EXPECT_TRUE(std::equal(start.begin(), start.end(), after.begin()));
  for (std::size_t i = 100; i < 2062; ++i) ASSERT_EQ(after[i], 0) << "position " << i + 1;
  EXPECT_EQ(Bytes(after.begin() + 2062, after.end()), (Bytes{0x50, 0x51, 0x52, 0x53}));
}

TEST_F(FileTableTest, WriteToAnEmptyFileEndsTheFileAfterTheLastByte) {
  open_binary("Randplan.fil", 1);
  write_at(1, 259, {1, 2, 3, 4});
  close_all();
  EXPECT_EQ(size_of("Randplan.fil"), 262u);
}

TEST_F(FileTableTest, WriteInsideTheFileOverwritesInPlaceAndNeverShortens) {
  dir_.write_file("DATA.fil", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  open_binary("DATA.fil", 1);
  write_at(1, 3, {0xF0, 0xF1});
  write_at(1, 9, {0xF8, 0xF9, 0xFA});
  close_all();
  EXPECT_EQ(dir_.read_file("DATA.fil"), (Bytes{1, 2, 0xF0, 0xF1, 5, 6, 7, 8, 0xF8, 0xF9, 0xFA}));
}

TEST_F(FileTableTest, EmptyWriteTouchesNothingEvenPastTheEnd) {
  dir_.write_file("DATA.fil", {1, 2, 3});
  testing::FileCallCounts counts;
  testing::FileTableScope seam(testing::counting_file_calls(counts));
  open_binary("DATA.fil", 1);
  write_at(1, 2, {});
  write_at(1, 2063, {});
  EXPECT_EQ(counts.writes, 0);
  close_all();
  EXPECT_EQ(dir_.read_file("DATA.fil"), (Bytes{1, 2, 3}));
}

// --- Checks of positions and file numbers ----------------------------------

struct BadCall {
  const char* what;
  int file_number;
  std::int32_t position;
  int error;
};

void PrintTo(const BadCall& call, std::ostream* out) { *out << call.what; }

class BadPositionOrNumberTest : public FileTableTest,
                                public ::testing::WithParamInterface<BadCall> {};

// File 1 is open; file 3 is not; the position test comes first.
TEST_P(BadPositionOrNumberTest, ReadAndWriteAreRefusedAndTheFileIsUntouched) {
  const BadCall& call = GetParam();
  dir_.write_file("DATA.fil", {1, 2, 3, 4});
  open_binary("DATA.fil", 1);
  EXPECT_EQ(raised_error([&] { read_at(call.file_number, call.position, 4); }), call.error);
  open_binary("DATA.fil", 1);
  EXPECT_EQ(raised_error([&] {
              write_at(call.file_number, call.position, {9, 9, 9, 9});
            }),
            call.error);
  EXPECT_EQ(raised_error([&] { write_at(call.file_number, call.position, {}); }), call.error);
  EXPECT_EQ(dir_.read_file("DATA.fil"), (Bytes{1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, BadPositionOrNumberTest,
    ::testing::Values(BadCall{"PositionZeroOpen", 1, 0, error::kBadRecordNumber},
                      BadCall{"PositionMinusOneOpen", 1, -1, error::kBadRecordNumber},
                      BadCall{"PositionZeroNotOpen", 3, 0, error::kBadRecordNumber},
                      BadCall{"PositionMinusOneNotOpen", 3, -1, error::kBadRecordNumber},
                      BadCall{"LowestPositionBadNumber", 0, INT32_MIN, error::kBadRecordNumber},
                      BadCall{"NotOpen", 3, 1, error::kBadFileNameOrNumber},
                      BadCall{"NumberZero", 0, 1, error::kBadFileNameOrNumber},
                      BadCall{"Number256", 256, 1, error::kBadFileNameOrNumber},
                      BadCall{"NegativeNumber", -1, 1, error::kBadFileNameOrNumber}),
    [](const ::testing::TestParamInfo<BadCall>& case_info) {
      return std::string(case_info.param.what);
    });

TEST_F(FileTableTest, OpenRefusesAnEmptyNameOrANumberOutsideTheRangeBeforeAnythingElse) {
  open_binary("DATA.fil", 1);
  EXPECT_EQ(raised_error([] { open_binary("", 2); }), error::kBadFileNameOrNumber);
  open_binary("DATA.fil", 1);
  EXPECT_EQ(raised_error([] { open_binary("", 1); }),
            error::kBadFileNameOrNumber);  // before the in-use test
  EXPECT_EQ(raised_error([] { open_binary("NEW.fil", 0); }), error::kBadFileNameOrNumber);
  EXPECT_EQ(raised_error([] { open_binary("NEW.fil", 256); }), error::kBadFileNameOrNumber);
  EXPECT_EQ(raised_error([] { open_binary("NEW.fil", -1); }), error::kBadFileNameOrNumber);
  EXPECT_EQ(raised_error([] { open_binary(std::string_view("NEW\0.fil", 8), 2); }),
            error::kBadFileNameOrNumber);
  EXPECT_FALSE(dir_.exists("NEW.fil"));
  EXPECT_FALSE(dir_.exists("NEW"));
}

TEST_F(FileTableTest, AFileNumberInUseIsRefusedButAFileMayBeOpenUnderTwoNumbers) {
  dir_.write_file("Randplan.fil", {7});
  dir_.write_file("TPN.fil", {8});
  testing::FileCallCounts counts;
  testing::FileTableScope seam(testing::counting_file_calls(counts));
  open_binary("Randplan.fil", 1);
  open_binary("TPN.fil", 2);
  open_binary("Randplan.fil", 255);
  EXPECT_EQ(read_at(1, 1, 1), Bytes{7});
  EXPECT_EQ(read_at(2, 1, 1), Bytes{8});
  EXPECT_EQ(read_at(255, 1, 1), Bytes{7});

  const int opens_before = counts.opens;
  try {
    open_binary("OTHER.fil", 2);
    ADD_FAILURE() << "opening file 2 twice went through";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.error, error::kFileAlreadyOpen);
  }
  EXPECT_EQ(counts.opens, opens_before);
  EXPECT_FALSE(dir_.exists("OTHER.fil"));
}

TEST_F(FileTableTest, CloseAllClosesEveryFileAndWithNoneOpenDoesNothing) {
  for (const char* name : {"A.fil", "B.fil", "C.fil"}) dir_.write_file(name, {1});
  testing::FileCallCounts counts;
  testing::FileTableScope seam(testing::counting_file_calls(counts));
  close_all();
  EXPECT_EQ(counts.closes, 0);
  open_binary("A.fil", 1);
  open_binary("B.fil", 2);
  open_binary("C.fil", 255);
  close_all();
  EXPECT_EQ(counts.closes, 3);
  EXPECT_FALSE(is_open(1));
  EXPECT_FALSE(is_open(2));
  EXPECT_FALSE(is_open(255));
  close_all();
  EXPECT_EQ(counts.closes, 3);
  open_binary("A.fil", 1);  // the numbers are free again
  EXPECT_TRUE(is_open(1));
}

// --- Names without regard to letter case -----------------------------------

struct NameCase {
  const char* on_disk;
  const char* asked;
};

void PrintTo(const NameCase& names, std::ostream* out) {
  *out << '"' << names.asked << "\" reaching \"" << names.on_disk << '"';
}

class NameCaseTest : public FileTableTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameCaseTest, OpeningAnyCaseReachesTheStoredFile) {
  dir_.write_file(GetParam().on_disk, {0x11, 0x22, 0x33, 0x44});
  open_binary(GetParam().asked, 1);
  EXPECT_EQ(read_at(1, 1, 4), (Bytes{0x11, 0x22, 0x33, 0x44}));
  write_at(1, 4, {0x99});
  close_all();
  EXPECT_EQ(entries(), std::vector<std::string>{GetParam().on_disk});
  EXPECT_EQ(dir_.read_file(GetParam().on_disk), (Bytes{0x11, 0x22, 0x33, 0x99}));
}

INSTANTIATE_TEST_SUITE_P(Names, NameCaseTest,
                         ::testing::Values(NameCase{"TPN.FIL", "TPN.fil"},
                                           NameCase{"TPN.fil", "TPN.FIL"},
                                           NameCase{"RANDPLAN.FIL", "Randplan.fil"},
                                           NameCase{"randplan.fil", "Randplan.fil"},
                                           NameCase{"TPN.fil", "TPN.fil"}));

// A folder whose last change lies well back (as a user's data folder
// does): its listing is kept while it does not change, so that a pass of
// 30 opens lists it once, in any spelling. A name added, renamed or removed
// is seen at the very next open.
TEST_F(FileTableTest, ASettledFolderIsListedOnceUntilItChanges) {
  dir_.write_file("tpn.fil", {1});
  settle_folder();
  testing::FileCallCounts counts;
  testing::FileTableScope seam(testing::counting_file_calls(counts));
  for (int i = 0; i < 30; ++i) {
    open_binary(i % 2 == 0 ? "TPN.fil" : "tpn.fil", 1);
    EXPECT_EQ(read_at(1, 1, 1), Bytes{1});
    close_all();
  }
  EXPECT_EQ(counts.scans, 1);
  EXPECT_EQ(counts.opens, 30);  // one open each, of the entry found

  // A second spelling added that sorts first: the next open takes it.
  dir_.write_file("TPN.FIL", {2});
  open_binary("TPN.fil", 1);
  EXPECT_EQ(read_at(1, 1, 1), Bytes{2});
  close_all();
  // Renamed away: the next open finds the one left.
  fs::rename(dir_.path() / "TPN.FIL", dir_.path() / "other.fil");
  open_binary("TPN.fil", 1);
  EXPECT_EQ(read_at(1, 1, 1), Bytes{1});
  close_all();
  // Removed: the next open creates the name asked for.
  fs::remove(dir_.path() / "tpn.fil");
  open_binary("TPN.fil", 1);
  close_all();
  EXPECT_TRUE(dir_.exists("TPN.fil"));
  EXPECT_EQ(size_of("TPN.fil"), 0u);
}

// A folder that changes between opens is listed afresh at the next one:
// no time needs to pass for a change to be seen.
TEST_F(FileTableTest, EveryChangeOfTheFolderIsSeenAtTheNextOpen) {
  dir_.write_file("TPN.FIL", {1});
  testing::FileCallCounts counts;
  testing::FileTableScope seam(testing::counting_file_calls(counts));
  open_binary("TPN.fil", 1);
  close_all();
  dir_.write_file("TPN.Fil", {2});
  open_binary("TPN.fil", 1);
  EXPECT_EQ(read_at(1, 1, 1), Bytes{1});
  close_all();
  ::unlink("TPN.FIL");
  open_binary("TPN.fil", 1);
  EXPECT_EQ(read_at(1, 1, 1), Bytes{2});
  close_all();
  EXPECT_EQ(counts.scans, 3);
}

TEST_F(FileTableTest, OnlyTheNameItselfIsMatchedAndOnlyAsciiLettersFold) {
  dir_.write_file("TPN.fil2", {1});
  dir_.write_file("\xC4.fil", {2});  // Latin-1 capital A with diaeresis
  mkdir("Sub", 0755);
  dir_.write_file("Sub/TPN.FIL", {3});
  open_binary("TPN.fil", 1);
  open_binary("\xE4.fil", 2);  // its small letter: no match
  open_binary("Sub/tpn.fil", 3);
  EXPECT_EQ(read_at(1, 1, 1), Bytes{0});
  EXPECT_EQ(read_at(2, 1, 1), Bytes{0});
  EXPECT_EQ(read_at(3, 1, 1), Bytes{3});
  close_all();
  EXPECT_TRUE(dir_.exists("TPN.fil"));
  EXPECT_TRUE(dir_.exists("\xE4.fil"));
  EXPECT_FALSE(dir_.exists("Sub/tpn.fil"));
}

// Of several entries differing only in case the first by byte order is
// taken, whatever the spelling asked for, the exact one included: both
// programs reach one file.
TEST_F(FileTableTest, OfSeveralEntriesDifferingInCaseEverySpellingTakesTheFirstByByteOrder) {
  dir_.write_file("tpn.fil", {1});
  dir_.write_file("TPN.FIL", {2});
  dir_.write_file("Tpn.fil", {3});
  dir_.write_file("TPN.fil", {4});
  for (const char* asked : {"tPN.fIL", "TPN.fil", "tpn.fil", "TPN.FIL", "Tpn.fil"}) {
    SCOPED_TRACE(asked);
    open_binary(asked, 1);
    EXPECT_EQ(read_at(1, 1, 1), Bytes{2});
    close_all();
  }
}

TEST_F(FileTableTest, AMissingFileIsCreatedEmptyAtOnceUnderTheNameAskedFor) {
  const mode_t old_mask = ::umask(022);
  open_binary("Randplan.fil", 1);
  ::umask(old_mask);
  ASSERT_TRUE(dir_.exists("Randplan.fil"));  // before any write or close
  EXPECT_EQ(size_of("Randplan.fil"), 0u);
  EXPECT_EQ(granted_access(1), Access::kReadWrite);
  struct stat status {};
  ASSERT_EQ(::stat("Randplan.fil", &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_EQ(read_at(1, 1, 4), (Bytes{0, 0, 0, 0}));
  close_all();
  EXPECT_EQ(size_of("Randplan.fil"), 0u);
  EXPECT_EQ(entries(), std::vector<std::string>{"Randplan.fil"});
}

// --- Refused access ----------------------------------------------------------

// What a file that the user may only read does: it opens read-only, reads
// normally and fails at its first write, unchanged. Run as an ordinary user.
TEST_F(FileTableTest, AFileThatMayOnlyBeReadOpensReadOnlyAndFailsAtTheFirstWrite) {
  if (const std::string why = testing::why_no_unprivileged_user(); !why.empty())
    GTEST_SKIP() << why;
  dir_.write_file("Randplan.fil", {5, 6, 7, 8});
  ASSERT_EQ(::chmod("Randplan.fil", 0444), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);  // reachable for the unprivileged user
  const testing::ChildReport report = testing::run_unprivileged([] {
    std::string seen;
    open_binary("Randplan.fil", 1);
    seen += granted_access(1) == Access::kReadOnly ? "read-only" : "other access";
    for (std::uint8_t byte : read_at(1, 1, 4)) seen.append(" ").append(std::to_string(byte));
    seen.append(" error ").append(std::to_string(raised_error([] {
      write_at(1, 1, {1, 2, 3, 4});
    })));
    return seen;
  });
  EXPECT_EQ(report.exit_status, testing::kChildRan) << report.text;
  EXPECT_EQ(report.text, "read-only 5 6 7 8 error 75");
  EXPECT_EQ(dir_.read_file("Randplan.fil"), (Bytes{5, 6, 7, 8}));
}

TEST_F(FileTableTest, AMissingFileInAFolderThatMayNotBeWrittenCannotBeCreated) {
  if (const std::string why = testing::why_no_unprivileged_user(); !why.empty())
    GTEST_SKIP() << why;
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
  const testing::ChildReport report = testing::run_unprivileged([] {
    std::string seen("error ");
    seen.append(std::to_string(raised_error([] { open_binary("Randplan.fil", 1); })));
    seen.append(is_open(1) ? " open" : " not open");
    return seen;
  });
  ::chmod(dir_.path().c_str(), 0700);
  EXPECT_EQ(report.exit_status, testing::kChildRan) << report.text;
  EXPECT_EQ(report.text, "error 75 not open");
  EXPECT_FALSE(dir_.exists("Randplan.fil"));
}

TEST_F(FileTableTest, AFileOpenedWriteOnlyFailsAtItsFirstRead) {
  dir_.write_file("DATA.fil", {1, 2, 3, 4});
  FileSystemCalls calls = system_file_calls();
  calls.open = [](const std::string& path, Access access, SystemError& error) {
    if (access == Access::kReadWrite) {
      error = EACCES;
      return kNoFile;
    }
    return system_file_calls().open(path, access, error);
  };
  testing::FileTableScope seam(calls);
  open_binary("DATA.fil", 1);
  EXPECT_EQ(granted_access(1), Access::kWriteOnly);
  write_at(1, 2, {0xEE});
  EXPECT_EQ(raised_error([] { read_at(1, 1, 4); }), error::kPathFileAccessError);
  EXPECT_EQ(dir_.read_file("DATA.fil"), (Bytes{1, 0xEE, 3, 4}));
}

// --- Failures of real devices and paths -------------------------------------

// Only a regular file is a data file: a device, a FIFO or a socket in its
// place (or a link to one) is refused with "Device unavailable" before
// anything is read or written, and the link is left as it was.
TEST_F(FileTableTest, ADeviceAFifoOrASocketIsRefusedAsDeviceUnavailable) {
  ASSERT_EQ(::symlink("/dev/full", "full.fil"), 0);
  ASSERT_EQ(::symlink("/dev/null", "null.fil"), 0);
  ASSERT_EQ(::symlink("/dev/zero", "zero.fil"), 0);
  ASSERT_EQ(::mkfifo("fifo.fil", 0666), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "sock.fil");
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  testing::FileCallCounts counts;
  testing::FileTableScope seam(testing::counting_file_calls(counts));
  for (const char* name : {"FULL.FIL", "null.fil", "Zero.fil", "fifo.fil", "sock.fil"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(raised_error([name] { open_binary(name, 1); }), error::kDeviceUnavailable);
    EXPECT_FALSE(is_open(1));
  }
  ::close(sock);
  EXPECT_EQ(counts.reads + counts.writes + counts.creates, 0);
  EXPECT_EQ(fs::read_symlink("full.fil"), "/dev/full");
  EXPECT_EQ(entries().size(), 5u);
}

// A FIFO that the user may only read would block the open until a writer
// came: the open returns at once and refuses it. Run as an ordinary user.
TEST_F(FileTableTest, AFifoThatMayOnlyBeReadDoesNotBlockTheOpen) {
  if (const std::string why = testing::why_no_unprivileged_user(); !why.empty())
    GTEST_SKIP() << why;
  ASSERT_EQ(::mkfifo("TPN.fil", 0444), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  const testing::ChildReport report = testing::run_unprivileged(
      [] { return "error " + std::to_string(raised_error([] { open_binary("TPN.FIL", 1); })); });
  EXPECT_EQ(report.exit_status, testing::kChildRan) << report.text;
  EXPECT_EQ(report.text, "error 68");
}

// A link to a regular file elsewhere is a data file: it is read and written
// through the link, which stays a link.
TEST_F(FileTableTest, ALinkToARegularFileElsewhereIsReadAndWrittenThroughIt) {
  TempDir elsewhere;
  elsewhere.write_file("real.bin", {1, 2, 3, 4});
  const fs::path target = elsewhere.path() / "real.bin";
  ASSERT_EQ(::symlink(target.c_str(), "TPN.fil"), 0);
  open_binary("tpn.FIL", 1);
  EXPECT_EQ(read_at(1, 1, 4), (Bytes{1, 2, 3, 4}));
  write_at(1, 2, {9});
  close_all();
  EXPECT_TRUE(fs::is_symlink("TPN.fil"));
  EXPECT_EQ(elsewhere.read_file("real.bin"), (Bytes{1, 9, 3, 4}));
}

TEST_F(FileTableTest, AShortWriteKeepsWhatWasWrittenAndClosesTheFileFirst) {
  dir_.write_file("DATA.fil", {1, 2, 3, 4});
  FileSystemCalls calls = system_file_calls();
  std::vector<FileHandle> closed;
  calls.write_at = [](FileHandle file, const void* buffer, std::size_t count, std::int64_t offset,
                      SystemError& error) {
    return system_file_calls().write_at(file, buffer, count / 2, offset, error);
  };
  calls.close = [&closed](FileHandle file) {
    closed.push_back(file);
    return system_file_calls().close(file);
  };
  testing::FileTableScope seam(calls);
  open_binary("DATA.fil", 1);
  open_binary("DATA.fil", 2);
  EXPECT_EQ(raised_error([] { write_at(2, 3, {0xA1, 0xA2, 0xA3, 0xA4}); }), error::kDiskFull);
  EXPECT_FALSE(is_open(2));
  EXPECT_EQ(closed.size(), 2u);  // file 2 before the failure end, then file 1 by it
  EXPECT_EQ(dir_.read_file("DATA.fil"), (Bytes{1, 2, 0xA1, 0xA2}));
}

TEST_F(FileTableTest, ADirectoryInPlaceOfTheFileCannotBeOpened) {
  ASSERT_EQ(::mkdir("TPN.fil", 0755), 0);
  ASSERT_EQ(::mkdir("randplan.fil", 0755), 0);
  EXPECT_EQ(raised_error([] { open_binary("TPN.fil", 1); }), error::kPathFileAccessError);
  EXPECT_EQ(raised_error([] { open_binary("Randplan.fil", 1); }), error::kPathFileAccessError);
  EXPECT_FALSE(is_open(1));
}

TEST_F(FileTableTest, ADirectoryThatOpensReadOnlyIsStillRefused) {
  ASSERT_EQ(::mkdir("TPN.fil", 0755), 0);
  FileSystemCalls calls = system_file_calls();
  calls.open = [](const std::string& path, Access access, SystemError& error) {
    if (access != Access::kReadOnly) {
      error = EACCES;
      return kNoFile;
    }
    return system_file_calls().open(path, access, error);
  };
  testing::FileTableScope seam(calls);
  EXPECT_EQ(raised_error([] { open_binary("TPN.fil", 1); }), error::kPathFileAccessError);
  EXPECT_FALSE(is_open(1));
}

TEST_F(FileTableTest, AMissingDirectoryPartGivesPathNotFound) {
  dir_.write_file("plain", {1});
  EXPECT_EQ(raised_error([] { open_binary("nowhere/TPN.fil", 1); }), error::kPathNotFound);
  EXPECT_EQ(raised_error([] { open_binary("plain/TPN.fil", 1); }), error::kPathNotFound);
  EXPECT_FALSE(is_open(1));
  EXPECT_EQ(entries(), std::vector<std::string>{"plain"});
}

TEST_F(FileTableTest, AFailedCloseStillEmptiesTheTable) {
  dir_.write_file("A.fil", {1});
  dir_.write_file("B.fil", {2});
  std::vector<FileHandle> closed;
  FileSystemCalls calls = system_file_calls();
  calls.close = [&closed](FileHandle file) {
    closed.push_back(file);
    system_file_calls().close(file);
    return closed.size() == 1 ? SystemError{EINVAL} : SystemError{0};
  };
  testing::FileTableScope seam(calls);
  open_binary("A.fil", 1);
  open_binary("B.fil", 2);
  EXPECT_EQ(raised_error([] { close_all(); }), error::kPathFileAccessError);
  EXPECT_EQ(closed.size(), 2u);
  EXPECT_FALSE(is_open(1));
  EXPECT_FALSE(is_open(2));
}

// Another program holds a read lease on the file (as an NFSv4 delegation
// or a Samba oplock does): the open without waiting is refused at once,
// and the file, being regular, is opened again waiting while the kernel
// breaks the lease. It opens read-write, not with less access.
namespace lease_holder {
volatile sig_atomic_t g_fd = -1;
volatile sig_atomic_t g_broken = 0;
void on_break(int) {
  ::fcntl(g_fd, F_SETLEASE, F_UNLCK);
  g_broken = 1;
}
}  // namespace lease_holder

TEST_F(FileTableTest, AFileUnderAnotherProgramsLeaseOpensReadWriteOnceTheLeaseIsBroken) {
  dir_.write_file("DATA.fil", {1, 2, 3, 4});
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(ready[0]);
    ::alarm(20);
    ::signal(SIGIO, lease_holder::on_break);
    const int fd = ::open("DATA.fil", O_RDONLY);
    lease_holder::g_fd = fd;
    const char answer = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0 ? 'L' : 'N';
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &answer, 1);
    if (answer != 'L') ::_exit(2);
    while (lease_holder::g_broken == 0) ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  if (answer != 'L') {
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    GTEST_SKIP() << "no leases on this file system";
  }
  open_binary("DATA.fil", 1);
  EXPECT_EQ(granted_access(1), Access::kReadWrite);
  write_at(1, 2, {9});
  close_all();
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lease was never broken";
  EXPECT_EQ(dir_.read_file("DATA.fil"), (Bytes{1, 9, 3, 4}));
}

}  // namespace
}  // namespace addon
