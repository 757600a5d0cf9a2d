// A built program run on a fresh pseudo-terminal whose output is read by a
// real terminal emulator (TerminalScreen), so that a test sees the screen a
// user would see: characters, colours, blinking, the cursor mark.
//
// The program runs as a foreground job under a small stand-in shell: the
// shell leads the terminal's session and the program has its own process
// group, as after a shell starts it. That keeps stop signals working (the
// kernel drops SIGTSTP to an orphaned process group) and lets the harness
// learn of stops and continues the way a shell does, through waitpid with
// WUNTRACED. All waiting polls the pseudo-terminal with a deadline; nothing
// sleeps.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_screen.h"

namespace addon::testing {

// How the program's process ended.
struct ProcessEnd {
  bool exited = false;  // by exit(), with `code`
  int code = 0;
  bool signalled = false;  // killed by `signal`
  int signal = 0;
};

// Whether two terminal settings agree in every field a program may change.
bool same_terminal_settings(const struct termios& a, const struct termios& b);
std::string describe_terminal_settings(const struct termios& t);

class PtySession {
 public:
  struct Options {
    std::string program;
    // The arguments after the program's name (a program run by another,
    // such as an emulator, is one of them).
    std::vector<std::string> arguments;
    std::filesystem::path working_directory;
    // NAME=VALUE entries added to (or replacing those of) the test's own
    // environment. TERM is xterm and the locale C.UTF-8 (LC_ALL) unless
    // given here; the test's own locale variables are never passed on.
    std::vector<std::string> environment;
    int rows = 25;
    int cols = 80;
    // A shell passes the hangup of a closed terminal on to its job; without
    // that the program only finds its terminal gone when it reads.
    bool shell_forwards_hangup = true;
    // What the program gets as standard input, output and error instead of
    // the terminal: kTerminal keeps the terminal, kClosed leaves the
    // descriptor closed, any other value is a descriptor of the test that
    // the program gets in its place (a file, a pipe).
    static constexpr int kTerminal = -1;
    static constexpr int kClosed = -2;
    int stdin_fd = kTerminal;
    int stdout_fd = kTerminal;
    int stderr_fd = kTerminal;
    // The program's file size limit in bytes (RLIMIT_FSIZE); negative keeps
    // the test's own.
    long long file_size_limit = -1;
  };

  explicit PtySession(const Options& options);
  PtySession(const std::string& program, const std::filesystem::path& working_directory);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Sends bytes as if typed on the keyboard.
  void send(std::string_view bytes);

  // Reads what the program writes until the predicate holds or the time is
  // up; true when it held. The predicate is checked after every read.
  bool wait_until(const std::function<bool()>& predicate, std::chrono::milliseconds timeout);
  // Row (1-based) contains the text.
  bool wait_for_text(int row, std::string_view text, std::chrono::milliseconds timeout);
  // Takes in what has arrived so far, waiting at most `timeout` for more.
  void pump(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

  // Every byte the program wrote to the terminal so far.
  const std::string& output() const { return output_; }
  // The screen the program has drawn, as the emulator shows it.
  const TerminalScreen& screen() const { return *screen_; }
  std::string row_text(int row) const { return screen_->row_text(row); }
  std::string row_text_trimmed(int row) const { return screen_->row_text_trimmed(row); }
  std::string screen_text() const { return screen_->screen_text(); }
  std::string flowing_text() const { return screen_->flowing_text(); }
  ScreenCell cell(int row, int col) const { return screen_->cell(row, col); }
  bool cursor_visible() const { return screen_->cursor_visible(); }
  int cursor_row() const { return screen_->cursor_row(); }
  int cursor_col() const { return screen_->cursor_col(); }
  int bell_count() const { return screen_->bell_count(); }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // The TERM the program was started with.
  const std::string& term() const { return term_; }

  // The process id of the program (not of the stand-in shell).
  pid_t pid() const { return program_pid_; }
  void send_signal(int sig) const;
  // The program's end, once it has ended; empty when the time ran out.
  std::optional<ProcessEnd> wait_exit(std::chrono::milliseconds timeout);
  bool has_ended() const { return end_.has_value(); }
  // Takes in everything written before the last descriptor of the
  // terminal's program side was closed (the program and the stand-in shell
  // have ended); true once that has happened. Output can still be on its
  // way when the end is reported.
  bool wait_output_end(std::chrono::milliseconds timeout);
  // True once the program has been seen stopped (WUNTRACED) / continued
  // since the last call of the same function.
  bool wait_stopped(std::chrono::milliseconds timeout);
  bool wait_continued(std::chrono::milliseconds timeout);
  // The state letter of /proc/PID/stat ('S' sleeping, 'R' running, ...).
  char process_state() const;

  // Terminal settings when the program was started, and now (read through
  // the master, which on Linux reports the settings of the terminal side;
  // still readable after the program has ended).
  const struct termios& settings_at_start() const { return start_settings_; }
  struct termios settings_now() const;

  // A new window size, as a terminal window being resized: the program gets
  // SIGWINCH and the emulator's screen takes the new size.
  void resize(int rows, int cols);
  // Feeds bytes to the emulator as if another program (a shell, while the
  // program is stopped) had written them to the terminal.
  void inject_output(std::string_view bytes) { feed(bytes.data(), bytes.size()); }
  // Closes the terminal's master side, as a terminal window being closed.
  void close_terminal();

 private:
  void start(const Options& options);
  void feed(const char* data, std::size_t size);
  void take_status_reports();
  bool read_master(int timeout_ms);

  int master_fd_ = -1;
  bool master_hung_up_ = false;  // every terminal-side descriptor is closed
  int status_fd_ = -1;           // reports of the stand-in shell
  pid_t shell_pid_ = -1;
  pid_t program_pid_ = -1;
  std::unique_ptr<TerminalScreen> screen_;
  int rows_ = 25;
  int cols_ = 80;
  std::string term_;
  int stops_seen_ = 0;
  int continues_seen_ = 0;
  std::optional<ProcessEnd> end_;
  std::string status_buffer_;
  std::string output_;
  struct termios start_settings_ {};
};

}  // namespace addon::testing
