// SUBEDIT.exe and FREQGEN.exe under Wine on a pseudo-terminal, read back
// through the same emulator and compared with the same expected screens as
// the POSIX programs: the menu and the dialog (whose heading blinks by
// itself, the console having no blinking attribute), a count written byte
// for byte, the line editor's keys, Ctrl+C's break, a file held by another
// program, FREQGEN's whole flow, and the processor time while waiting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "captured_run.h"
#include "data_files.h"
#include "e2e_screens.h"
#include "freqgen_screens.h"
#include "pty_session.h"
#include "screen/ansi_sequences.h"
#include "shared_scenarios.h"
#include "subedit_screens.h"
#include "temp_dir.h"

namespace addon::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Wine starts slower than a native program, more so on a loaded machine.
constexpr std::chrono::milliseconds kWineTimeout = 30s;

// Wine leaves the terminal as it finds it, line by line with echo, and
// reads keys from it only line by line: the terminal is set to pass keys
// on as they are typed, as the Windows console does by itself. Ctrl+C
// stays the terminal's interrupt, which Wine turns into the console's
// Ctrl+C event; the terminal keeps the keys typed before it (noflsh), as
// a console keeps the key records queued ahead of the event.
constexpr const char* kPassKeysOn = "stty -icanon -echo -icrnl -ixon noflsh min 1 time 0";

std::vector<std::string> wine_environment() {
  return {std::string("WINEPREFIX=") + WINE_PREFIX, "WINEDEBUG=-all"};
}

// Wine as root opens files whatever their permissions say: a run that
// must meet a refused write runs as the user "nobody", with a Wine prefix
// of its own (Wine wants its prefix owned by the user who runs it). That
// user may not be able to enter the build's folder (a clone in /root, or
// in a folder only its owner may enter), so everything the user needs is
// in the temporary folder: the prefix, in a folder of this run's own that
// is removed when the tests end, and a copy of the program.
constexpr uid_t kOtherUser = 65534;

bool running_as_root() { return ::geteuid() == 0; }

std::string setpriv_prefix() {
  if (!running_as_root()) return "";
  const std::string id = std::to_string(kOtherUser);
  return "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
}

// The other user's prefix once it has been made by this run (empty before).
std::filesystem::path& made_user_prefix() {
  static std::filesystem::path prefix;
  return prefix;
}

std::filesystem::path user_prefix() {
  if (!running_as_root()) return WINE_PREFIX;
  return made_user_prefix();
}

// Why a run as the other user cannot be made here, or nothing when it can
// (a test that is not root runs as its own user).
std::string why_no_other_user() {
  if (!running_as_root()) return {};
  if (::getpwuid(kOtherUser) == nullptr)
    return "no user " + std::to_string(kOtherUser) + " to run as here";
  const std::string command = setpriv_prefix() + "true >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    return "cannot become user " + std::to_string(kOtherUser) + " here";
  return {};
}

// Runs a shell command; its status and the last lines of what it printed.
std::pair<int, std::string> run_capturing(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(("{ " + command + "; } 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, std::string("cannot start a shell: ") + std::strerror(errno)};
  std::array<char, 4096> buffer{};
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  constexpr std::size_t kKept = 1500;
  if (output.size() > kKept) output = "..." + output.substr(output.size() - kKept);
  return {status, output};
}

// Makes the user's prefix, once per run; nothing when it is ready, else
// why it could not be made, with what wineboot said. The registry is
// written when Wine's server ends, which is waited for.
std::string make_user_prefix() {
  namespace fs = std::filesystem;
  if (!running_as_root()) {
    if (fs::exists(fs::path(WINE_PREFIX) / "system.reg")) return {};
    return std::string("the build's Wine prefix ") + WINE_PREFIX + " has not been made";
  }
  static std::optional<std::string> why;
  if (why) return *why;
  const std::string id = std::to_string(kOtherUser);
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  std::string folder = (temp / ("addon-wine-prefix-" + id + "-XXXXXX")).string();
  if (::mkdtemp(folder.data()) == nullptr) {
    why = "cannot make a folder for user " + id + "'s Wine prefix in " + temp.string() + ": " +
          std::strerror(errno);
    return *why;
  }
  made_user_prefix() = folder;
  if (::chown(folder.c_str(), kOtherUser, kOtherUser) != 0) {
    why = "cannot give " + folder + " to user " + id + ": " + std::strerror(errno);
    return *why;
  }
  const std::string command = setpriv_prefix() + "env HOME='" + folder + "' WINEPREFIX='" + folder +
                              "' WINEDEBUG=-all '" + WINE_PROGRAM + "' wineboot --init && " +
                              setpriv_prefix() + "env WINEPREFIX='" + folder + "' wineserver -w";
  const auto [status, output] = run_capturing(command);
  if (status != 0 || !fs::exists(fs::path(folder) / "system.reg")) {
    why = "wineboot as user " + id + " could not make a Wine prefix in " + folder + " (status " +
          std::to_string(status) + "): " + output;
    return *why;
  }
  why = std::string();
  return *why;
}

// Removes the prefix this run made, once its Wine server has ended, so
// that no run leaves one behind in the temporary folder.
class UserPrefixRemoval : public ::testing::Environment {
 public:
  void TearDown() override {
    const std::filesystem::path prefix = made_user_prefix();
    if (prefix.empty()) return;
    run_capturing(setpriv_prefix() + "env WINEPREFIX='" + prefix.string() + "' wineserver -k");
    run_capturing(setpriv_prefix() + "env WINEPREFIX='" + prefix.string() + "' wineserver -w");
    std::error_code error;
    std::filesystem::remove_all(prefix, error);
    if (error) std::cerr << "cannot remove " << prefix << ": " << error.message() << "\n";
  }
};
[[maybe_unused]] ::testing::Environment* const kUserPrefixRemoval =
    ::testing::AddGlobalTestEnvironment(new UserPrefixRemoval);

// Starts a copy of the program, put into dir (which the user can enter),
// as the other user.
std::unique_ptr<PtySession> start_as_user(const char* exe, const TempDir& dir) {
  namespace fs = std::filesystem;
  const fs::path copy = dir.path() / fs::path(exe).filename();
  fs::copy_file(exe, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  PtySession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c",
                       std::string(kPassKeysOn) + " && exec " + setpriv_prefix() + "\"$0\" \"$1\"",
                       WINE_PROGRAM, copy.string()};
  options.working_directory = dir.path();
  options.environment = {"WINEPREFIX=" + user_prefix().string(), "HOME=" + user_prefix().string(),
                         "WINEDEBUG=-all"};
  return std::make_unique<PtySession>(options);
}

std::unique_ptr<PtySession> start_under_wine(const char* exe, const TempDir& dir) {
  PtySession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string(kPassKeysOn) + " && exec \"$0\" \"$1\"", WINE_PROGRAM,
                       exe};
  options.working_directory = dir.path();
  options.environment = wine_environment();
  return std::make_unique<PtySession>(options);
}

// The program under Wine with its standard input from `in` (a file or a
// pipe), which is closed once the program has it.
std::unique_ptr<PtySession> start_under_wine_reading(const char* exe, const TempDir& dir, int in) {
  PtySession::Options options;
  options.program = WINE_PROGRAM;
  options.arguments = {exe};
  options.working_directory = dir.path();
  options.environment = wine_environment();
  options.stdin_fd = in;
  auto session = std::make_unique<PtySession>(options);
  ::close(in);
  return session;
}

// The reading end of a pipe that holds `typed` and has ended; -1 when no
// pipe could be made.
int ended_pipe_holding(std::string_view typed) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  const bool whole =
      ::write(ends[1], typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
  ::close(ends[1]);
  if (whole) return ends[0];
  ::close(ends[0]);
  return -1;
}

// Where the screen differs from the expectation as Wine can show it: the
// text exactly; the colour of every non-blank cell, where the console's
// default colour (7, white on black) comes out as the terminal's default;
// and no blink flag, since the console has no blinking attribute:
// blinking text shows in its colour and alternates with blanks, and is
// expected here as it shows.
std::string wine_differences(const PtySession& s, const ExpectedScreen& expected) {
  ExpectedScreen text_only = expected;
  std::string out = screen_differences(s, text_only, false);
  if (!out.empty()) return out;
  for (const auto& [row, want] : expected) {
    for (std::size_t i = 0; i < want.cells.size() && static_cast<int>(i) < s.cols(); ++i) {
      if (want.cells[i] == U' ') continue;
      const int col = static_cast<int>(i) + 1;
      const ScreenCell cell = s.cell(row, col);
      const int pc = want.colours[i] % 16;
      const bool colour_ok = cell.fg == ansi::palette_index(pc) || (pc == 7 && cell.fg == -1);
      if (!colour_ok || cell.blink) {
        out += "row " + std::to_string(row) + " col " + std::to_string(col) + ": fg " +
               std::to_string(cell.fg) + (cell.blink ? " blinking" : "") + ", want PC colour " +
               std::to_string(pc) + "\n";
        break;
      }
    }
  }
  return out;
}

std::string wait_for(PtySession& s, const ExpectedScreen& want, bool colours = true) {
  if (!colours) return wait_for_screen(s, want, false, kWineTimeout);
  s.wait_until([&] { return wine_differences(s, want).empty(); }, kWineTimeout);
  return wine_differences(s, want);
}

// The shared scenarios' way of running a program: under Wine, its screen
// compared as Wine can show it.
Launcher wine_launcher() {
  Launcher run;
  run.start = [](Program program, const TempDir& dir) {
    return start_under_wine(program == Program::kSubedit ? SUBEDIT_EXE : FREQGEN_EXE, dir);
  };
  run.differences = wine_differences;
  run.timeout = kWineTimeout;
  run.native = false;
  return run;
}

// Processor time (user and system) of a process so far, in milliseconds.
long cpu_ms(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

// Takes in output for a while, without waiting for anything on screen.
void watch(PtySession& s, std::chrono::milliseconds how_long) {
  const auto until = Clock::now() + how_long;
  while (Clock::now() < until) s.pump(50ms);
}

// Bytes a process has read so far, from the kernel's count.
std::uint64_t bytes_read(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return 0;
}

// Bytes typed that nobody has read off the terminal yet: the count of the
// terminal's input queue, through the program's own standard input.
long unread_on_terminal(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/0";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int waiting = 0;
  const int result = ::ioctl(fd, FIONREAD, &waiting);
  ::close(fd);
  return result == 0 ? waiting : -1;
}

// Sends keys and waits until they have been taken: Wine's console has read
// them off the terminal, the program has read since (the records handed
// over), and then it has ended or gone quiet, reading nothing more over several
// looks in a row: whatever the keys made it do is done. (A Wine process
// sleeps in the middle of its work too, waiting for Wine's server, so its
// state alone says nothing.) Keys that are dropped bring no output, so
// the counts are looked at every few milliseconds while whatever the
// program writes is taken in.
::testing::AssertionResult send_and_let_it_take(PtySession& s, const std::string& keys) {
  constexpr int kQuietLooks = 20;  // of 5 ms each
  const std::uint64_t before = bytes_read(s.pid());
  s.send(keys);
  std::uint64_t last = before;
  int quiet = 0;
  const auto deadline = Clock::now() + kWineTimeout;
  while (Clock::now() < deadline) {
    if (s.has_ended()) return ::testing::AssertionSuccess();  // the keys ended it
    const std::uint64_t now = bytes_read(s.pid());
    quiet = now == last ? quiet + 1 : 0;
    last = now;
    if (unread_on_terminal(s.pid()) == 0 && now > before && quiet >= kQuietLooks)
      return ::testing::AssertionSuccess();
    s.pump(5ms);
  }
  return ::testing::AssertionFailure()
         << "the keys were not taken in; " << unread_on_terminal(s.pid())
         << " bytes left on the terminal";
}

std::vector<std::uint8_t> randplan_with(const std::vector<std::uint8_t>& before,
                                        const std::vector<std::uint8_t>& tpn, int record,
                                        int count) {
  std::vector<std::uint8_t> bytes = before;
  const std::size_t at = randplan_count_position(record) - 1;
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = tpn.at(static_cast<std::size_t>(count) + i);
  for (std::size_t i = 0; i < 4; ++i)
    bytes[at + 1 + i] = tpn.at(static_cast<std::size_t>(count) + i);
  return bytes;
}

class WineSubedit : public ::testing::Test {
 protected:
  WineSubedit() {
    dir_.write_file("TPN.fil", make_tpn_image());
    dir_.write_file("Randplan.fil", make_randplan_image(counts_));
  }
  std::unique_ptr<PtySession> start() { return start_under_wine(SUBEDIT_EXE, dir_); }

  // The menu, then folder A's count prompt with the cursor behind it.
  void reach_count_prompt(PtySession& s) {
    ASSERT_EQ(wait_for(s, subedit_screens::menu_screen(counts_), false), "") << s.screen_text();
    s.send("a\r");
    ASSERT_TRUE(s.wait_for_text(16, "Do you really want", kWineTimeout)) << s.screen_text();
    s.send("y");
    ASSERT_TRUE(s.wait_for_text(20, subedit_screens::kPrompt, kWineTimeout)) << s.screen_text();
  }

  TempDir dir_;
  std::map<int, std::uint8_t> counts_ = subedit_screens::known_counts();
};

TEST_F(WineSubedit, MenuDialogWithBlinkingHeadingAndACountWrittenByteForByte) {
  const auto started = Clock::now();
  auto s = start();
  EXPECT_EQ(wait_for(*s, subedit_screens::menu_screen(counts_)), "") << s->screen_text();
  const auto first_screen_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  std::cout << "[ figure ] SUBEDIT.exe under Wine: first screen after " << first_screen_ms
            << " ms\n";
  EXPECT_TRUE(s->wait_until([&] { return s->cursor_visible(); }, kWineTimeout))
      << "the cursor shows at the menu's line entry";

  s->send("a\r");
  EXPECT_EQ(wait_for(*s, subedit_screens::dialog_screen_of_a()), "") << s->screen_text();
  EXPECT_TRUE(s->wait_until([&] { return !s->cursor_visible(); }, kWineTimeout));
  // The heading alternates with blanks; the rest of the dialog stays.
  EXPECT_TRUE(s->wait_until([&] { return s->row_text_trimmed(8).empty(); }, kWineTimeout))
      << "the heading never went blank";
  EXPECT_NE(s->row_text(16).find("Do you really want"), std::string::npos);
  EXPECT_TRUE(s->wait_until([&] { return s->row_text_trimmed(8) == "  SKIN FOLDER 109E (109E3)"; },
                            kWineTimeout))
      << "the heading did not come back";

  s->send("y");
  ASSERT_TRUE(s->wait_for_text(20, subedit_screens::kPrompt, kWineTimeout)) << s->screen_text();
  s->send("7\r");
  std::map<int, std::uint8_t> after = counts_;
  after[17] = 7;
  EXPECT_EQ(wait_for(*s, subedit_screens::menu_screen(after)), "") << s->screen_text();
  EXPECT_EQ(dir_.read_file("Randplan.fil"),
            randplan_with(make_randplan_image(counts_), dir_.read_file("TPN.fil"), 17, 7));

  s->send("z\r");
  const auto end = s->wait_exit(kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_TRUE(s->wait_until([&] { return s->cursor_visible(); }, kWineTimeout))
      << "the cursor is given back";
}

TEST_F(WineSubedit, LineEditorKeysFromTheTerminal) {
  auto s = start();
  reach_count_prompt(*s);
  const std::string prompt = s->row_text_trimmed(20);
  auto entry_is = [&](const std::string& typed) {
    return s->wait_until([&] { return s->row_text_trimmed(20) == prompt + typed; }, kWineTimeout);
  };
  s->send("ab");
  EXPECT_TRUE(entry_is(" ab")) << s->screen_text();
  s->send("\x1b");  // Esc clears the entry
  EXPECT_TRUE(entry_is("")) << s->screen_text();
  // Home, then an overwrite; Insert, then an insert; End; Left and Delete.
  s->send("12");
  EXPECT_TRUE(entry_is(" 12")) << s->screen_text();
  s->send("\x1b[H");
  s->send("3");
  EXPECT_TRUE(entry_is(" 32")) << s->screen_text();
  s->send("\x1b[2~");
  s->send("4");
  EXPECT_TRUE(entry_is(" 342")) << s->screen_text();
  s->send("\x1b[F");
  s->send("5");
  EXPECT_TRUE(entry_is(" 3425")) << s->screen_text();
  s->send("\x1b[D");
  s->send("\x1b[3~");
  EXPECT_TRUE(entry_is(" 342")) << s->screen_text();
  // Ctrl+Left to the word's start, Ctrl+End deletes to the end.
  s->send("\x1b[1;5D");
  s->send("\x1b[1;5F");
  EXPECT_TRUE(entry_is("")) << s->screen_text();
  // An empty count is out of range: the menu comes back, unchanged.
  s->send("\r");
  EXPECT_EQ(wait_for(*s, subedit_screens::menu_screen(counts_), false), "") << s->screen_text();
  s->send("z\r");
  const auto end = s->wait_exit(kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_EQ(end->code, 0);
}

TEST_F(WineSubedit, CtrlCAtTheCountPromptEndsWithTheBreakReport) {
  // The digits shown before Ctrl+C comes, and the digits and Ctrl+C in one
  // write.
  for (const bool one_write : {false, true}) {
    SCOPED_TRACE(one_write ? "one write" : "digits shown first");
    subedit_break_at_the_count_prompt(wine_launcher(), dir_, one_write);
  }
}

TEST_F(WineSubedit, AReadOnlyRandplanEndsWithTheAccessReportAsAnOrdinaryUser) {
  if (const std::string why = why_no_other_user(); !why.empty()) GTEST_SKIP() << why;
  if (const std::string why = make_user_prefix(); !why.empty()) GTEST_SKIP() << why;
  namespace fs = std::filesystem;
  fs::permissions(dir_.path(), fs::perms::all);
  fs::permissions(dir_.path() / "TPN.fil",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_.path() / "Randplan.fil",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::vector<std::uint8_t> before = dir_.read_file("Randplan.fil");

  auto s = start_as_user(SUBEDIT_EXE, dir_);
  reach_count_prompt(*s);
  s->send("7\r");
  // The report on a row of its own, an empty row, then the key prompt.
  const std::string report = "Path/File access error in module SUBEDIT  at address ";
  auto report_shown = [&] {
    for (int row = 1; row + 2 <= 25; ++row) {
      if (s->row_text(row).rfind(report, 0) == 0 && s->row_text_trimmed(row + 1).empty() &&
          s->row_text_trimmed(row + 2) == "Hit any key to return to system")
        return true;
    }
    return false;
  };
  ASSERT_TRUE(s->wait_until(report_shown, kWineTimeout)) << s->screen_text();
  const auto end = answer_key_prompt(*s, "x", kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(dir_.read_file("Randplan.fil"), before);
}

TEST_F(WineSubedit, KeysFromARedirectedFileWithCrLfLines) {
  // A Windows text file of keys: the folder, Y, the count, the quit.
  const std::filesystem::path keys = dir_.path() / "keys.txt";
  {
    std::ofstream out(keys, std::ios::binary);
    out << "a\r\ny7\r\nz\r\n";
  }
  const int in = ::open(keys.c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  auto s = start_under_wine_reading(SUBEDIT_EXE, dir_, in);
  const auto end = s->wait_exit(kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(dir_.read_file("Randplan.fil"),
            randplan_with(make_randplan_image(counts_), dir_.read_file("TPN.fil"), 17, 7));
}

// Keys from a Unix pipe, which Wine cannot look into but reads well: every
// key is read, and the pipe's end during line input is "Input past end of
// file", with no key prompt: at the menu after a count was stored, or in
// the middle of the count, which is then shown as typed and not stored.
TEST_F(WineSubedit, KeysFromAPipeAreReadUntilItEnds) {
  struct PipeCase {
    const char* name;
    std::string typed;
    int row;               // the row that shows what was typed last
    std::string row_text;  // its text, from the start
    int count_stored;      // 0: nothing stored
  };
  const PipeCase cases[] = {
      {"ends at the menu", "a\r\ny12\r\n", 0, "", 12},
      {"ends in the count", "a\r\ny12", 20, std::string(subedit_screens::kPrompt) + "? 12", 0},
  };
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write_file("Randplan.fil", make_randplan_image(counts_));
    const int keys = ended_pipe_holding(c.typed);
    ASSERT_GE(keys, 0);
    auto s = start_under_wine_reading(SUBEDIT_EXE, dir_, keys);
    const auto end = s->wait_exit(kWineTimeout);
    ASSERT_TRUE(end.has_value()) << s->screen_text();
    EXPECT_EQ(end->code, 0);
    EXPECT_TRUE(s->wait_until(
        [&] {
          return s->flowing_text().find("Input past end of file in module SUBEDIT ") !=
                 std::string::npos;
        },
        kWineTimeout))
        << s->screen_text();
    EXPECT_EQ(s->flowing_text().find("Hit any key"), std::string::npos);
    if (c.row != 0) {
      EXPECT_EQ(s->row_text_trimmed(c.row), c.row_text) << s->screen_text();
    }
    const std::vector<std::uint8_t> before = make_randplan_image(counts_);
    EXPECT_EQ(dir_.read_file("Randplan.fil"),
              c.count_stored == 0
                  ? before
                  : randplan_with(before, dir_.read_file("TPN.fil"), 17, c.count_stored));
  }
}

class WineFreqgen : public ::testing::Test {
 protected:
  WineFreqgen() { dir_.write_file("TPN.fil", make_tpn_image(4096, 80)); }
  TempDir dir_;
};

TEST_F(WineFreqgen, QuestionMenuChoiceWrittenAndScreenLeftAsItIs) {
  freqgen_choice_written_and_screen_left(wine_launcher(), dir_);
}

TEST_F(WineFreqgen, RedirectedOutputIsAPlainTranscriptWithCrLfLineEnds) {
  const std::filesystem::path transcript = dir_.path() / "transcript.txt";
  const int out = ::open(transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(out, 0);
  PtySession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string(kPassKeysOn) + " && exec \"$0\" \"$1\"", WINE_PROGRAM,
                       FREQGEN_EXE};
  options.working_directory = dir_.path();
  options.environment = wine_environment();
  options.stdout_fd = out;
  auto s = std::make_unique<PtySession>(options);
  ::close(out);
  // Keys still come from the terminal: N ends without a write.
  std::optional<ProcessEnd> end;
  const auto deadline = Clock::now() + kWineTimeout;
  while (!end && Clock::now() < deadline) {
    s->send("n");
    end = s->wait_exit(300ms);
  }
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  const std::vector<std::uint8_t> bytes = dir_.read_file("transcript.txt");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("missions ? <Y/N>"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << "no escape sequence in a transcript";
  int line_ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    ++line_ends;
    EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a line end without CR at byte " << i;
  }
  EXPECT_GT(line_ends, 10);
}

TEST_F(WineFreqgen, KeysFromAPipeChooseALevel) {
  const int keys = ended_pipe_holding("y6");
  ASSERT_GE(keys, 0);
  auto s = start_under_wine_reading(FREQGEN_EXE, dir_, keys);
  const auto end = s->wait_exit(kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_EQ(end->code, 0);
  // Level 6 is code 6: the group at position 7 of the byte table.
  std::vector<std::uint8_t> expected = make_tpn_image(4096, 80);
  for (std::size_t i = 0; i < 4; ++i) expected[2063 - 1 + i] = static_cast<std::uint8_t>(6 + i);
  EXPECT_EQ(dir_.read_file("TPN.fil"), expected) << s->screen_text();
}

TEST_F(WineFreqgen, ASmallWindowGetsTheNotice) {
  PtySession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string(kPassKeysOn) + " && exec \"$0\" \"$1\"", WINE_PROGRAM,
                       FREQGEN_EXE};
  options.working_directory = dir_.path();
  options.environment = wine_environment();
  options.rows = 20;
  options.cols = 60;
  auto s = std::make_unique<PtySession>(options);
  // The notice, its words wrapped onto the narrow window's rows.
  EXPECT_TRUE(s->wait_until(
      [&] {
        return s->row_text_trimmed(1) ==
                   "FREQGEN needs a window of at least 80 x 24; this one is" &&
               s->row_text_trimmed(2) == "60 x 20.";
      },
      kWineTimeout))
      << s->screen_text();
  // Keys typed meanwhile do nothing. (Wine keeps the console at the size
  // it had at the start, so a larger window cannot be shown here.)
  ASSERT_TRUE(send_and_let_it_take(*s, "y0"));
  EXPECT_FALSE(s->has_ended());
  EXPECT_EQ(dir_.read_file("TPN.fil"), make_tpn_image(4096, 80));
}

// Another Windows program holds a file open: without sharing it, or
// reading it and sharing reading only. Its input is a pipe: when that
// ends, it lets go and ends.
class FileHolder {
 public:
  enum class Sharing { kNone, kReadOnly, kEverything };

  FileHolder(const TempDir& dir, const std::string& name, Sharing sharing = Sharing::kNone) {
    int to_holder[2];
    int from_holder[2];
    if (::pipe(to_holder) != 0) return;
    if (::pipe(from_holder) != 0) {
      ::close(to_holder[0]);
      ::close(to_holder[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_holder[0], STDIN_FILENO);
      ::dup2(from_holder[1], STDOUT_FILENO);
      for (int fd : {to_holder[0], to_holder[1], from_holder[0], from_holder[1]}) ::close(fd);
      if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
      ::setenv("WINEPREFIX", WINE_PREFIX, 1);
      ::setenv("WINEDEBUG", "-all", 1);
      if (sharing == Sharing::kReadOnly) {
        ::execl(WINE_PROGRAM, WINE_PROGRAM, HOLD_FILE_EXE, name.c_str(), "share-read", nullptr);
      } else if (sharing == Sharing::kEverything) {
        ::execl(WINE_PROGRAM, WINE_PROGRAM, HOLD_FILE_EXE, name.c_str(), "share-all", nullptr);
      } else {
        ::execl(WINE_PROGRAM, WINE_PROGRAM, HOLD_FILE_EXE, name.c_str(), nullptr);
      }
      ::_exit(127);
    }
    ::close(to_holder[0]);
    ::close(from_holder[1]);
    input_ = to_holder[1];
    output_ = from_holder[0];
  }
  ~FileHolder() {
    if (input_ >= 0) ::close(input_);  // its input ends: it lets go and ends
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  bool started() const { return pid_ > 0; }

  // Waits until the holder says it has the file, for at most the timeout.
  bool holds(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    std::string said;
    while (said.find("held") == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{output_, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[64];
      const ssize_t n = ::read(output_, buffer, sizeof buffer);
      if (n <= 0) return false;  // it ended without the file
      said.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

TEST(WineFiles, AFileHeldByAnotherProgramGivesPermissionDenied) {
  TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image(4096, 80));
  const std::vector<std::uint8_t> before = dir.read_file("TPN.fil");
  FileHolder holder(dir, "TPN.fil");
  ASSERT_TRUE(holder.started());
  // The holder has the file once a Windows open without sharing fails:
  // FREQGEN's report says so. Until then FREQGEN may get the file and ask
  // its question; such a run is ended and tried again.
  std::unique_ptr<PtySession> s;
  bool reported = false;
  const auto deadline = Clock::now() + kWineTimeout;
  while (!reported && Clock::now() < deadline) {
    s = start_under_wine(FREQGEN_EXE, dir);
    s->wait_until(
        [&] {
          return s->flowing_text().find("Permission denied in module FREQGEN  at address ") !=
                     std::string::npos ||
                 s->row_text(22).find("missions ? <Y/N>") != std::string::npos;
        },
        kWineTimeout);
    reported = s->flowing_text().find("Permission denied in module FREQGEN  at address ") !=
               std::string::npos;
    if (!reported) {
      s->send("n");
      s->wait_exit(kWineTimeout);
    }
  }
  ASSERT_TRUE(reported) << s->screen_text();
  EXPECT_TRUE(s->wait_until(
      [&] {
        return s->flowing_text().find("Hit any key to return to system") != std::string::npos;
      },
      kWineTimeout))
      << s->screen_text();
  const auto end = answer_key_prompt(*s, "x", kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(dir.read_file("TPN.fil"), before);
}

// Another program reads TPN.fil and shares reading only: SUBEDIT, which
// only reads it, opens it read-only past the conflict and changes a count.
TEST(WineFiles, ATableHeldWithReadSharingStillServesTheEditor) {
  TempDir dir;
  const std::vector<std::uint8_t> tpn = make_tpn_image();
  const std::map<int, std::uint8_t> counts = subedit_screens::known_counts();
  dir.write_file("TPN.fil", tpn);
  dir.write_file("Randplan.fil", make_randplan_image(counts));
  const std::vector<std::uint8_t> before = dir.read_file("Randplan.fil");
  FileHolder holder(dir, "TPN.fil", FileHolder::Sharing::kReadOnly);
  ASSERT_TRUE(holder.started());
  ASSERT_TRUE(holder.holds(kWineTimeout)) << "the holder did not get the file";

  auto s = start_under_wine(SUBEDIT_EXE, dir);
  ASSERT_EQ(wait_for(*s, subedit_screens::menu_screen(counts), false), "") << s->screen_text();
  s->send("a\r");
  ASSERT_TRUE(s->wait_for_text(16, "Do you really want", kWineTimeout)) << s->screen_text();
  s->send("y");
  ASSERT_TRUE(s->wait_for_text(20, subedit_screens::kPrompt, kWineTimeout)) << s->screen_text();
  s->send("7\r");
  std::map<int, std::uint8_t> after = counts;
  after[17] = 7;  // folder A
  ASSERT_EQ(wait_for(*s, subedit_screens::menu_screen(after), false), "") << s->screen_text();
  s->send("z\r");
  const auto end = s->wait_exit(kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(s->flowing_text().find("Permission denied"), std::string::npos) << s->screen_text();
  EXPECT_EQ(dir.read_file("Randplan.fil"), randplan_with(before, tpn, 17, 7));
  EXPECT_EQ(dir.read_file("TPN.fil"), tpn);
}

// The same hold on FREQGEN's TPN.FIL: it reads the code and asks, and its
// write is refused as a write to a read-only file ("Path/File access
// error"), leaving the file as it was.
TEST(WineFiles, ATableHeldWithReadSharingRefusesFreqgensWrite) {
  TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image(4096, 80));
  const std::vector<std::uint8_t> before = dir.read_file("TPN.fil");
  FileHolder holder(dir, "TPN.fil", FileHolder::Sharing::kReadOnly);
  ASSERT_TRUE(holder.started());
  ASSERT_TRUE(holder.holds(kWineTimeout)) << "the holder did not get the file";

  auto s = start_under_wine(FREQGEN_EXE, dir);
  ASSERT_TRUE(s->wait_until(
      [&] { return s->row_text(22).find("missions ? <Y/N>") != std::string::npos; }, kWineTimeout))
      << s->screen_text();
  s->send("y");
  ASSERT_EQ(wait_for(*s, freqgen_screens::menu_screen(), false), "") << s->screen_text();
  s->send("5");
  const std::string report = "Path/File access error in module FREQGEN  at address ";
  ASSERT_TRUE(s->wait_until(
      [&] {
        return s->flowing_text().find(report) != std::string::npos &&
               s->flowing_text().find("Hit any key to return to system") != std::string::npos;
      },
      kWineTimeout))
      << s->screen_text();
  const auto end = answer_key_prompt(*s, "x", kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(dir.read_file("TPN.fil"), before);
}

// Holders that read the files with DELETE access and share everything (a
// program that may rename them): no conflict, both programs write as usual.
TEST(WineFiles, HoldersThatShareEverythingLetBothProgramsWrite) {
  TempDir dir;
  const std::vector<std::uint8_t> tpn = make_tpn_image(4096, 80);
  const std::map<int, std::uint8_t> counts = subedit_screens::known_counts();
  dir.write_file("TPN.fil", tpn);
  dir.write_file("Randplan.fil", make_randplan_image(counts));
  const std::vector<std::uint8_t> plan = dir.read_file("Randplan.fil");
  FileHolder table_holder(dir, "TPN.fil", FileHolder::Sharing::kEverything);
  FileHolder plan_holder(dir, "Randplan.fil", FileHolder::Sharing::kEverything);
  ASSERT_TRUE(table_holder.started() && plan_holder.started());
  ASSERT_TRUE(table_holder.holds(kWineTimeout)) << "the holder did not get TPN.fil";
  ASSERT_TRUE(plan_holder.holds(kWineTimeout)) << "the holder did not get Randplan.fil";

  auto editor = start_under_wine(SUBEDIT_EXE, dir);
  ASSERT_EQ(wait_for(*editor, subedit_screens::menu_screen(counts), false), "")
      << editor->screen_text();
  editor->send("a\r");
  ASSERT_TRUE(editor->wait_for_text(16, "Do you really want", kWineTimeout))
      << editor->screen_text();
  editor->send("y");
  ASSERT_TRUE(editor->wait_for_text(20, subedit_screens::kPrompt, kWineTimeout))
      << editor->screen_text();
  editor->send("7\r");
  std::map<int, std::uint8_t> after = counts;
  after[17] = 7;  // folder A
  ASSERT_EQ(wait_for(*editor, subedit_screens::menu_screen(after), false), "")
      << editor->screen_text();
  editor->send("z\r");
  const auto editor_end = editor->wait_exit(kWineTimeout);
  ASSERT_TRUE(editor_end.has_value()) << editor->screen_text();
  EXPECT_EQ(editor_end->code, 0);
  EXPECT_EQ(dir.read_file("Randplan.fil"), randplan_with(plan, tpn, 17, 7));

  auto utility = start_under_wine(FREQGEN_EXE, dir);
  ASSERT_TRUE(utility->wait_until(
      [&] { return utility->row_text(22).find("missions ? <Y/N>") != std::string::npos; },
      kWineTimeout))
      << utility->screen_text();
  utility->send("y");
  ASSERT_EQ(wait_for(*utility, freqgen_screens::menu_screen(), false), "")
      << utility->screen_text();
  utility->send("5");
  const auto utility_end = utility->wait_exit(kWineTimeout);
  ASSERT_TRUE(utility_end.has_value()) << utility->screen_text();
  EXPECT_EQ(utility_end->code, 0);
  EXPECT_EQ(utility->flowing_text().find("Permission denied"), std::string::npos)
      << utility->screen_text();
  EXPECT_NE(utility->flowing_text().find("From now"), std::string::npos) << utility->screen_text();
  EXPECT_NE(dir.read_file("TPN.fil"), tpn) << "the level was not written";
}

// While FREQGEN waits at its question it holds TPN.fil open; another
// program may rename it all the same, as `ren` does (and `mv` on POSIX).
TEST(WineFiles, TheSettingsFileMayBeRenamedWhileFreqgenWaits) {
  TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image(4096, 80));
  const std::vector<std::uint8_t> before = dir.read_file("TPN.fil");
  auto s = start_under_wine(FREQGEN_EXE, dir);
  ASSERT_TRUE(s->wait_until(
      [&] { return s->row_text(22).find("missions ? <Y/N>") != std::string::npos; }, kWineTimeout))
      << s->screen_text();
  const CapturedRun renamed =
      run_captured({WINE_PROGRAM, HOLD_FILE_EXE, "TPN.fil", "rename-to", "TPN.old"}, dir.path(),
                   {{"WINEPREFIX", WINE_PREFIX}, {"WINEDEBUG", "-all"}});
  EXPECT_EQ(renamed.status, 0) << renamed.output;
  s->send("n");
  const auto end = s->wait_exit(kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(dir.read_file("TPN.old"), before);
}

// Started in the Windows folder (where Wine puts a program that cannot
// enter a long working folder), FREQGEN finds no TPN.FIL: it creates none
// there, and ends with the access report instead of showing "never".
TEST(WineFiles, FreqgenInTheWindowsFolderCreatesNoDataFile) {
  const std::filesystem::path windows = std::filesystem::path(WINE_PREFIX) / "drive_c" / "windows";
  if (!std::filesystem::is_directory(windows)) GTEST_SKIP() << "no Windows folder in the prefix";
  for (const char* name : {"TPN.fil", "TPN.FIL", "tpn.fil"}) {
    if (std::filesystem::exists(windows / name)) GTEST_SKIP() << "the prefix holds a " << name;
  }
  // Whatever the run made there goes, also when the test fails part-way,
  // so that a later run still starts from a folder without one.
  struct Cleanup {
    std::filesystem::path folder;
    ~Cleanup() {
      std::error_code ignored;
      for (const char* name : {"TPN.fil", "TPN.FIL"})
        std::filesystem::remove(folder / name, ignored);
    }
  } const cleanup{windows};
  PtySession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string(kPassKeysOn) + " && exec \"$0\" \"$1\"", WINE_PROGRAM,
                       FREQGEN_EXE};
  options.working_directory = windows;
  options.environment = wine_environment();
  PtySession s(options);
  const std::string report = "Path/File access error in module FREQGEN  at address ";
  ASSERT_TRUE(s.wait_until(
      [&] {
        return s.flowing_text().find(report) != std::string::npos &&
               s.flowing_text().find("Hit any key to return to system") != std::string::npos;
      },
      kWineTimeout))
      << s.screen_text();
  EXPECT_EQ(s.flowing_text().find("never"), std::string::npos) << s.screen_text();
  const auto end = answer_key_prompt(s, "x", kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s.screen_text();
  EXPECT_EQ(end->code, 0);
  for (const char* name : {"TPN.fil", "TPN.FIL"})
    EXPECT_FALSE(std::filesystem::exists(windows / name)) << name;
}

// A Windows program run under Wine with arguments (see run_captured).
CapturedRun run_exe_with(const char* exe, const std::vector<std::string>& arguments,
                         const TempDir& dir) {
  std::vector<std::string> argv{WINE_PROGRAM, exe};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_captured(argv, dir.path(), {{"WINEPREFIX", WINE_PREFIX}, {"WINEDEBUG", "-all"}});
}

// /? is the platform's form of help; a wrong argument is refused with one
// line (a Windows text line, ending in CR LF) on standard error and status
// 2, and no data file is made.
TEST(WineCommandLine, SlashQuestionIsHelpAndAWrongArgumentIsRefused) {
  for (const auto& [exe, name] :
       {std::pair<const char*, std::string>{SUBEDIT_EXE, "SUBEDIT"}, {FREQGEN_EXE, "FREQGEN"}}) {
    SCOPED_TRACE(name);
    {
      TempDir dir;
      const CapturedRun help = run_exe_with(exe, {"/?"}, dir);
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.output.rfind("Usage: " + name + " ", 0), 0u) << help.output;
      // The usage names the platform's own forms and its console.
      EXPECT_NE(help.output.find("/?, -h, --help"), std::string::npos) << help.output;
      EXPECT_NE(help.output.find("console window"), std::string::npos) << help.output;
      for (const char* posix_only : {"terminal", "signal"})
        EXPECT_EQ(help.output.find(posix_only), std::string::npos) << posix_only;
      EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a file was made";
    }
    const struct {
      const char* argument;
      std::string problem;
    } kRefused[] = {
        {"foo", "no such folder or file 'foo'"},
        {"--helpx", "unknown argument '--helpx'"},
        {"/h", "no such folder or file '/h'"},
    };
    for (const auto& refused : kRefused) {
      TempDir dir;
      const CapturedRun run = run_exe_with(exe, {refused.argument}, dir);
      EXPECT_EQ(run.status, 2) << refused.argument;
      EXPECT_EQ(run.errors, name + ": " + refused.problem + "; try '" + name + " --help'\r\n");
      EXPECT_EQ(run.output, "");
      EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a file was made";
    }
  }
}

// A path as Explorer passes it for a dropped file: the Windows form of a
// path of this system (Wine's drive Z: is /).
std::string windows_path(const std::filesystem::path& path) {
  std::string text = "Z:" + path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// A folder whose name has blanks and letters beyond ASCII, as players'
// folders do, with both data files.
constexpr const char* kPlayersFolder = "Sp\xC3\xA4te Spiele \xC3\xBC \xD0\x96";

TEST(WineCommandLine, ADroppedDataFileOpensItsFolder) {
  TempDir dir;
  namespace fs = std::filesystem;
  const fs::path folder = dir.path() / kPlayersFolder;
  fs::create_directory(folder);
  const auto counts = subedit_screens::known_counts();
  dir.write_file(std::string(kPlayersFolder) + "/TPN.fil", make_tpn_image());
  dir.write_file(std::string(kPlayersFolder) + "/Randplan.fil", make_randplan_image(counts));

  PtySession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string(kPassKeysOn) + " && exec \"$0\" \"$1\" \"$2\"",
                       WINE_PROGRAM, SUBEDIT_EXE, windows_path(folder / "RANDPLAN.FIL")};
  options.working_directory = dir.path();
  options.environment = wine_environment();
  PtySession s(options);
  EXPECT_EQ(wait_for(s, subedit_screens::menu_screen(counts), false), "") << s.screen_text();
  s.send("z\r");
  const auto end = s.wait_exit(kWineTimeout);
  ASSERT_TRUE(end.has_value()) << s.screen_text();
  EXPECT_EQ(end->code, 0);
  // It worked in the folder, not where it was started.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{kPlayersFolder});

  // The scripting forms reach the same folder, also through the \\?\ form.
  const CapturedRun set =
      run_exe_with(SUBEDIT_EXE, {"--set", "c=44", windows_path(folder / "tpn.fil")}, dir);
  EXPECT_EQ(set.status, 0) << set.errors;
  const CapturedRun list =
      run_exe_with(SUBEDIT_EXE, {"--list", "\\\\?\\" + windows_path(folder)}, dir);
  EXPECT_EQ(list.status, 0) << list.errors;
  EXPECT_NE(list.output.find("C\t109K\t44\r\n"), std::string::npos) << list.output;
  const CapturedRun show =
      run_exe_with(FREQGEN_EXE, {"--show", "\\\\?\\" + windows_path(folder / "TPN.fil")}, dir);
  EXPECT_EQ(show.status, 0) << show.errors;
  EXPECT_EQ(show.output.substr(0, 2), "1\t") << show.output;
}

// ---- a console window of its own ----

// A private X server for the console windows of one test, on a display
// number it picks itself; nothing when one cannot be started.
class PrivateXServer {
 public:
  PrivateXServer() {
    int ends[2];
    if (::pipe(ends) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      const std::string fd = std::to_string(ends[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ends[1]);
    std::string number;
    char c = 0;
    pollfd p{ends[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ends[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~PrivateXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

bool on_path(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The output of a shell command, with DISPLAY set.
std::string command_output(const std::string& display, const std::string& command) {
  const std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(line.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

// The Wine prefix of the console windows: one of their own, made once
// beside the build's, so that the desktop of a Wine started elsewhere
// without an X server (a test running at the same time) is not theirs.
std::string own_window_prefix() { return std::string(WINE_PREFIX) + "-windows"; }

bool ensure_own_window_prefix() {
  const std::string prefix = own_window_prefix();
  if (std::filesystem::exists(prefix + "/system.reg")) return true;
  const std::string command = "env WINEPREFIX='" + prefix + "' WINEDEBUG=-all '" + WINE_PROGRAM +
                              "' wineboot --init >/dev/null 2>&1 && env WINEPREFIX='" + prefix +
                              "' wineserver -w";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(prefix + "/system.reg");
}

// Ends every Wine process of the prefix, and its server.
void stop_own_window_prefix() {
  const std::string command =
      "env WINEPREFIX='" + own_window_prefix() + "' wineserver -k >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::cerr << "the Wine server was not running\n";
}

// The program in a console window of its own (as a double-click or a drop
// gives it), on the X server; its pid, or -1.
pid_t start_in_own_window(const std::string& display, const char* exe,
                          const std::vector<std::string>& arguments, const TempDir& dir) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("WINEPREFIX", own_window_prefix().c_str(), 1);
  ::setenv("WINEDEBUG", "-all", 1);
  const int null = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
  std::vector<std::string> argv{WINE_PROGRAM, "wineconsole", exe};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  ::execv(WINE_PROGRAM, pointers.data());
  ::_exit(127);
}

// The exit status once the process has ended within the time; -1 when it
// is still running then, -2 when it ended by a signal.
int status_within(pid_t pid, std::chrono::milliseconds how_long) {
  const auto deadline = Clock::now() + how_long;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(50ms);
  }
}

// A file dropped onto the program that is none of its data files: the
// line stays in the window, which waits for a key, and the key ends the
// program with status 2. The usage, written without fault, does not wait.
TEST(WineCommandLine, AWrongArgumentInAWindowOfItsOwnWaitsForAKey) {
  for (const char* needed : {"Xvfb", "xdotool"}) {
    if (!on_path(needed)) GTEST_SKIP() << needed << " is not installed";
  }
  if (!ensure_own_window_prefix()) GTEST_SKIP() << "no Wine prefix for the windows";
  const PrivateXServer x;
  if (x.display().empty()) GTEST_SKIP() << "no X server could be started";
  struct StopAtEnd {
    ~StopAtEnd() { stop_own_window_prefix(); }
  } stop;
  TempDir dir;
  dir.write_file("notes.txt", {'x'});

  const pid_t version = start_in_own_window(x.display(), SUBEDIT_EXE, {"--version"}, dir);
  ASSERT_GT(version, 0);
  EXPECT_EQ(status_within(version, kWineTimeout), 0) << "--version waited or failed";

  const pid_t refused =
      start_in_own_window(x.display(), SUBEDIT_EXE, {windows_path(dir.path() / "notes.txt")}, dir);
  ASSERT_GT(refused, 0);
  std::string window;
  int early = -1;
  const auto deadline = Clock::now() + kWineTimeout;
  while (window.empty() && Clock::now() < deadline && early == -1) {
    window = command_output(x.display(), "xdotool search --name SUBEDIT");
    if (const std::size_t end = window.find('\n'); end != std::string::npos) window.resize(end);
    early = status_within(refused, 200ms);
  }
  if (window.empty()) {
    if (early == -1) {
      ::kill(refused, SIGKILL);
      ::waitpid(refused, nullptr, 0);
    }
    FAIL() << "no console window came up (status " << early << ")";
  }
  // Long after the line was written, the window still waits.
  ASSERT_EQ(status_within(refused, 3s), -1) << "the window closed by itself";
  command_output(x.display(), "xdotool key --window " + window + " x");
  const int status = status_within(refused, kWineTimeout);
  EXPECT_EQ(status, 2);
  if (status == -1) {
    ::kill(refused, SIGKILL);
    ::waitpid(refused, nullptr, 0);
  }
  // Nothing was made or touched.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"notes.txt"});
}

TEST(WineWaiting, TheWaitBlocksAtTheMenuAndWhileTheHeadingBlinks) {
  TempDir dir;
  dir.write_file("TPN.fil", make_tpn_image());
  dir.write_file("Randplan.fil", make_randplan_image(subedit_screens::known_counts()));
  auto s = start_under_wine(SUBEDIT_EXE, dir);
  ASSERT_EQ(wait_for(*s, subedit_screens::menu_screen(subedit_screens::known_counts()), false), "")
      << s->screen_text();
  watch(*s, 1s);  // the start's own work is done
  const long menu_start = cpu_ms(s->pid());
  watch(*s, 5s);
  const long menu_used = cpu_ms(s->pid()) - menu_start;

  s->send("a\r");
  ASSERT_TRUE(s->wait_for_text(16, "Do you really want", kWineTimeout)) << s->screen_text();
  watch(*s, 1s);
  const long dialog_start = cpu_ms(s->pid());
  watch(*s, 5s);
  const long dialog_used = cpu_ms(s->pid()) - dialog_start;
  std::cout << "[ figure ] SUBEDIT.exe under Wine, processor time per 5 s: " << menu_used
            << " ms waiting at the menu, " << dialog_used << " ms while the heading blinks\n";
  // The goal (under 10 ms per 5 s, waiting or blinking) is a figure, printed
  // above: a loaded machine moves it by a few steps of the /proc clock. What
  // this test holds is that the wait blocks: a program that polled or
  // spun would use a large part of the 5 s.
  constexpr long kFarFromSpinningMs = 500;
  EXPECT_LT(menu_used, kFarFromSpinningMs);
  EXPECT_LT(dialog_used, kFarFromSpinningMs);
  s->send("n");
  ASSERT_TRUE(s->wait_for_text(24, "? ", kWineTimeout)) << s->screen_text();
  s->send("z\r");
  EXPECT_TRUE(s->wait_exit(kWineTimeout).has_value());
}

}  // namespace
}  // namespace addon::testing
