// The built programs with only one of standard input and output redirected:
// `FREQGEN > file` with the keyboard on the terminal writes the plain
// transcript (no escape sequence) and asks for no key after a failure;
// `SUBEDIT < keys` with the screen on the terminal still paints it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "program_runs.h"

namespace addon::testing {
namespace {

// The reading end of a pipe the program writes its standard output into.
class OutputPipe {
 public:
  OutputPipe() {
    int fds[2];
    ok_ = ::pipe2(fds, O_CLOEXEC) == 0;
    if (ok_) {
      read_fd_ = fds[0];
      write_fd_ = fds[1];
    }
  }
  ~OutputPipe() {
    if (read_fd_ >= 0) ::close(read_fd_);
    close_write_end();
  }
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;

  bool ok() const { return ok_; }
  int write_fd() const { return write_fd_; }
  // Once the program holds its copy, the test's own must go, or the pipe
  // never reports its end.
  void close_write_end() {
    if (write_fd_ >= 0) ::close(write_fd_);
    write_fd_ = -1;
  }

  // Takes in what the program writes (and what the terminal shows) until
  // the text holds `want` or the time is up.
  bool wait_for(PtySession& s, const std::string& want) {
    const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
    while (text_.find(want) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      take(5);
      s.pump();
    }
    return true;
  }
  // Everything up to the pipe's end (every writer gone); false on timeout.
  bool read_to_end(PtySession& s) {
    const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
    while (!ended_) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      take(5);
      s.pump();
    }
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  void take(int timeout_ms) {
    struct pollfd p {
      read_fd_, POLLIN, 0
    };
    if (::poll(&p, 1, timeout_ms) <= 0) return;
    char buffer[4096];
    const ssize_t n = ::read(read_fd_, buffer, sizeof buffer);
    if (n > 0)
      text_.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0)
      ended_ = true;
  }

  bool ok_ = false;
  int read_fd_ = -1;
  int write_fd_ = -1;
  bool ended_ = false;
  std::string text_;
};

std::unique_ptr<PtySession> start(const std::filesystem::path& dir, const char* program,
                                  int stdin_fd, int stdout_fd) {
  PtySession::Options options;
  options.program = program;
  options.working_directory = dir;
  options.stdin_fd = stdin_fd;
  options.stdout_fd = stdout_fd;
  return std::make_unique<PtySession>(options);
}

// No control character but line ends: what a file or a pipe should get.
::testing::AssertionResult plain_text(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7f) {
      return ::testing::AssertionFailure() << "byte " << int{c} << " at " << i << " in\n"
                                           << text.substr(i >= 40 ? i - 40 : 0, 80);
    }
  }
  return ::testing::AssertionSuccess();
}

// `FREQGEN > pipe`: the keys come from the terminal, the transcript of the
// screens goes to the pipe, and the chosen level is stored.
TEST(OnlyOutputRedirected, TheUtilityWritesThePlainTranscriptAndTakesItsKeys) {
  DataFolder folder;
  OutputPipe out;
  ASSERT_TRUE(out.ok());
  auto s = start(folder.dir().path(), FREQGEN_PATH, PtySession::Options::kTerminal, out.write_fd());
  out.close_write_end();
  ASSERT_TRUE(out.wait_for(*s, "missions ? <Y/N>")) << out.text();
  ASSERT_TRUE(s->wait_until([&] { return is_raw(s->settings_now()); }, kScreenTimeout));
  s->send("y");
  ASSERT_TRUE(out.wait_for(*s, " Type 0-9 or type <A> to abort")) << out.text();
  s->send("5");
  ASSERT_TRUE(out.read_to_end(*s)) << out.text();
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "the program waits";
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
  EXPECT_TRUE(plain_text(out.text()));
  EXPECT_NE(out.text().find(" Change the frequency of 'no-enemy-aircraft' missions ? <Y/N>\n"),
            std::string::npos)
      << out.text();
  EXPECT_EQ(folder.dir().read_file("TPN.fil"), folder.tpn_with_code(8));
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()));
  EXPECT_EQ(s->screen_text().find("missions"), std::string::npos)
      << "the screen reached the terminal";
}

// `SUBEDIT > pipe` with Randplan.fil a directory: the report goes to the
// pipe and the program ends at once, asking for no key.
TEST(OnlyOutputRedirected, AFailureEndsWithoutTheKeyPrompt) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "Randplan.fil");
  OutputPipe out;
  ASSERT_TRUE(out.ok());
  auto s = start(dir.path(), SUBEDIT_PATH, PtySession::Options::kTerminal, out.write_fd());
  out.close_write_end();
  ASSERT_TRUE(out.read_to_end(*s)) << "the program waits\n" << out.text();
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "the program waits";
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
  EXPECT_TRUE(plain_text(out.text()));
  const std::regex report(
      "Path/File access error in module SUBEDIT  at address [0-9A-F]{4}:[0-9A-F]{4}");
  EXPECT_TRUE(std::regex_search(out.text(), report)) << out.text();
  EXPECT_EQ(out.text().find("Hit any key"), std::string::npos) << out.text();
  EXPECT_TRUE(same_terminal_settings(s->settings_now(), s->settings_at_start()));
}

// `SUBEDIT < keys` with the screen on the terminal: the menu is painted in
// its colours (not a transcript), and the redirected line quits it.
TEST(OnlyInputRedirected, TheEditorPaintsItsMenuOnTheTerminal) {
  DataFolder folder;
  const auto keys = folder.dir().path() / "keys";
  std::ofstream(keys, std::ios::binary) << "Z\n";
  const int fd = ::open(keys.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  auto s = start(folder.dir().path(), SUBEDIT_PATH, fd, PtySession::Options::kTerminal);
  ::close(fd);
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "the program waits\n" << s->screen_text();
  EXPECT_TRUE(end->exited) << describe_end(end);
  ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
  // The quit clears the screen: what is left is a blank screen in the
  // default colours, not the transcript of the menu scrolled up.
  EXPECT_EQ(s->screen_text().find("Folder"), std::string::npos) << s->screen_text();
  EXPECT_EQ(s->screen_text().find("S T O R M"), std::string::npos) << s->screen_text();
}

// `FREQGEN < keys` with TPN.fil a directory: the first screen is painted
// in its colours, the report of the failed read shows below it, and the
// program ends at once, asking for no key.
TEST(OnlyInputRedirected, AFailureIsReportedOnThePaintedScreenWithoutTheKeyPrompt) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "TPN.fil");
  TempDir keys_dir;
  const auto keys = keys_dir.path() / "keys";
  std::ofstream(keys, std::ios::binary) << "y5";
  const int fd = ::open(keys.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  auto s = start(dir.path(), FREQGEN_PATH, fd, PtySession::Options::kTerminal);
  ::close(fd);
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << "the program waits\n" << s->screen_text();
  EXPECT_TRUE(end->exited) << describe_end(end);
  EXPECT_EQ(end->code, 0);
  ASSERT_TRUE(s->wait_output_end(kScreenTimeout));
  // The banner on rows 2 to 4, painted green by the renderer.
  EXPECT_NE(s->row_text(3).find("S T O R M V A L E"), std::string::npos) << s->screen_text();
  EXPECT_EQ(s->cell(2, 3).ch, U'*') << s->screen_text();
  EXPECT_EQ(s->cell(2, 3).fg, 2) << "the banner lost its colour";
  const std::regex report(
      "Path/File access error in module FREQGEN  at address [0-9A-F]{4}:[0-9A-F]{4}");
  EXPECT_TRUE(std::regex_search(s->screen_text(), report)) << s->screen_text();
  EXPECT_EQ(s->screen_text().find("Hit any key"), std::string::npos) << s->screen_text();
  EXPECT_EQ(s->screen_text().find(" Change the frequency"), std::string::npos);
}

}  // namespace
}  // namespace addon::testing
