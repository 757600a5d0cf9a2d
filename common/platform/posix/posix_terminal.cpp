#include "platform/posix/posix_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/keypad_mode.h"
#include "platform/posix/output_without_waiting.h"
#include "platform/posix/posix_compat.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/posix/terminal_signals.h"
#include "platform/posix/terminal_traits.h"

namespace addon {

namespace signals = terminal_signals;

namespace {

// Whether standard input and output are one terminal: only then does an
// answer to a question sent to the output come back on the input, and
// not to whatever reads that terminal after the program.
bool input_and_output_are_one_terminal() {
  struct stat in {};
  struct stat out {};
  return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0 &&
         ::fstat(STDIN_FILENO, &in) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
         in.st_rdev == out.st_rdev;
}

}  // namespace

PosixTerminal::PosixTerminal()
    : traits_(traits_from_environment([](const char* name) { return std::getenv(name); })),
      keypad_mode_wanted_(keypad_mode::wanted_for(std::getenv("TERM"))) {
  open_missing_standard_descriptors();
  if (!input_and_output_are_one_terminal()) {
    traits_.asks_cursor_colour = false;
    traits_.asks_cursor_style = false;
  }
  signals::install();
}

PosixTerminal::~PosixTerminal() {
  restore_mode();
  signals::uninstall();
}

bool PosixTerminal::input_is_terminal() const { return ::isatty(STDIN_FILENO) != 0; }
bool PosixTerminal::output_is_terminal() const { return ::isatty(STDOUT_FILENO) != 0; }

void PosixTerminal::enter_raw_mode() {
  if (signals::enter_raw()) start_keypad_transmit();
}

void PosixTerminal::restore_mode() {
  stop_keypad_transmit();
  signals::leave_raw();
}

void PosixTerminal::start_keypad_transmit() {
  if (keypad_transmit_ || !keypad_mode_wanted_ || !output_is_terminal()) return;
  // Published first: from here on a signal gives the terminal back with
  // the mode off.
  keypad_transmit_ = true;
  publish_restore_bytes();
  write_output(keypad_mode::kOn);
}

void PosixTerminal::stop_keypad_transmit() {
  if (!keypad_transmit_) return;
  write_output(keypad_mode::kOff);
  keypad_transmit_ = false;
  publish_restore_bytes();
}

void PosixTerminal::publish_restore_bytes() {
  // The mode goes off first, so that the console's own give-back (the
  // colours reset and the rest of the screen erased) stays the last step.
  std::string bytes;
  if (keypad_transmit_) bytes = keypad_mode::kOff;
  bytes += restore_bytes_;
  signals::set_restore_bytes(bytes.data(), bytes.size());
}

long PosixTerminal::read_input(char* buffer, std::size_t size) {
  if (size == 0) return 0;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  const int ready = ::poll(&in, 1, 0);
  if (ready < 0) return errno == EINTR || errno == EAGAIN ? 0 : -1;
  if (ready == 0) return 0;
  if ((in.revents & POLLNVAL) != 0) return -1;
  const ssize_t n = ::read(STDIN_FILENO, buffer, size);
  if (n > 0) return static_cast<long>(n);
  if (n < 0) return errno == EINTR || errno == EAGAIN ? 0 : -1;
  // Zero bytes: the end of a file or pipe. A terminal in raw mode also
  // reads zero when its bytes were taken first; only a hang-up ends it.
  if (::isatty(STDIN_FILENO) != 0) {
    pollfd again{STDIN_FILENO, POLLIN, 0};
    if (::poll(&again, 1, 0) >= 0 && (again.revents & POLLHUP) == 0) return 0;
  }
  return -1;
}

bool PosixTerminal::wait_input(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  const int ready = ::poll(fds, count, timeout_ms < 0 ? -1 : timeout_ms);
  if (ready <= 0) return false;  // timeout, or a signal: the caller looks again
  if (count == 2 && fds[1].revents != 0) signals::drain_wake_fd();
  // A hang-up or an error counts as readable: the read then reports the end.
  return (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void PosixTerminal::discard_input() {
  if (::isatty(STDIN_FILENO) != 0) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

// Each write() takes only what the output takes at once, with the handled
// signals held back for the call, so that no handler's bytes land inside
// it. While the output takes nothing, the wait for room lets the signals
// through: an ending signal ends the program even when the terminal never
// reads again, and a stop stops it. Requests held back for a change to a
// data file stay held back in that wait too.
void PosixTerminal::write_output(std::string_view bytes) {
  const int stops_before = signals::stops_so_far();
  {
    // Nothing is drawn from the background: a job there waits, stopped,
    // for the terminal.
    const signals::HandledSignalsBlocked blocked;
    signals::wait_for_foreground();
  }
  while (!bytes.empty()) {
    const signals::HandledSignalsBlocked blocked;
    const long n = write_without_waiting(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) return;  // the output has gone away; nothing more can be shown
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    posix_compat::wait_ready(out, blocked.previous());
    // The terminal was given back meanwhile: the rest of these bytes would
    // land on whatever the shell showed, and the repaint that follows the
    // continue draws everything anyway.
    if (signals::stops_so_far() != stops_before) return;
  }
}

WindowSize PosixTerminal::window_size() {
  for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      return WindowSize{ws.ws_row, ws.ws_col};
    }
  }
  return WindowSize{};
}

bool PosixTerminal::take_repaint_request() {
  if (!signals::take_repaint_request()) return false;
  // A stop gave the terminal back with the mode off: the repaint after
  // the continue takes it again (after a resize it changes nothing).
  if (keypad_transmit_) write_output(keypad_mode::kOn);
  return true;
}

std::int64_t PosixTerminal::now_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void PosixTerminal::pause_ms(int ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void PosixTerminal::set_restore_bytes(std::string_view bytes) {
  restore_bytes_ = bytes;
  publish_restore_bytes();
}

}  // namespace addon
