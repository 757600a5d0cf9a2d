// The process's own terminal: standard input and output, termios raw mode,
// the window size, and the signals that must give the terminal back.
#pragma once

#include <string>

#include "platform/terminal_port.h"

namespace addon {

class PosixTerminal final : public TerminalPort {
 public:
  // Uses file descriptors 0 and 1; any of 0, 1 and 2 that is closed is
  // first opened on /dev/null. Installs the signal handlers: every
  // signal whose default action ends the process restores the terminal and
  // ends the process by the signal; SIGTSTP, SIGTTIN and SIGTTOU restore
  // and stop, SIGCONT takes raw mode back and asks for a repaint once the
  // process is in the foreground (in the background it stays stopped);
  // SIGWINCH asks for a repaint. SIGXFSZ and SIGPIPE are ignored. While in raw mode on
  // a terminal that shows the output, the keypad transmit mode is on.
  PosixTerminal();
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // From TERM, its terminfo entry and the locale, read once at the start.
  TerminalTraits traits() const override { return traits_; }
  bool input_is_terminal() const override;
  bool output_is_terminal() const override;
  void enter_raw_mode() override;
  void restore_mode() override;
  long read_input(char* buffer, std::size_t size) override;
  bool wait_input(int timeout_ms) override;
  void discard_input() override;
  void write_output(std::string_view bytes) override;
  WindowSize window_size() override;
  bool take_repaint_request() override;
  std::int64_t now_ms() override;
  void pause_ms(int ms) override;
  void set_restore_bytes(std::string_view bytes) override;

 private:
  // The keypad transmit mode: switched on with raw mode when the output
  // is the terminal too, off at every give-back (the signal handlers'
  // bytes included), on again after a stop.
  void start_keypad_transmit();
  void stop_keypad_transmit();
  void publish_restore_bytes();

  bool keypad_transmit_ = false;
  std::string restore_bytes_;
  TerminalTraits traits_;
  bool keypad_mode_wanted_;  // decided from TERM once, with the traits
};

}  // namespace addon
