// The console's connection to the outside: where key bytes come from and
// screen bytes go to. The POSIX terminal and the Windows console implement
// it for real; tests use an in-memory one. Everything specific to the operating system's terminal
// (modes, signals, window size) stays behind this interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "keys/key.h"
#include "screen/terminal_traits.h"

namespace addon {

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Decided once, from what the system tells about the terminal.
  virtual TerminalTraits traits() const { return TerminalTraits{}; }

  virtual bool input_is_terminal() const = 0;
  virtual bool output_is_terminal() const = 0;

  // Raw keyboard: no echo, no canonical input, no signal keys (Ctrl+C is
  // byte 3), no flow control. Both calls are idempotent.
  virtual void enter_raw_mode() = 0;
  virtual void restore_mode() = 0;

  // Reads what is waiting, never blocking. Returns the number of bytes
  // read, 0 when nothing is waiting, -1 when input has ended (end of a
  // redirected file, or the terminal has gone away).
  virtual long read_input(char* buffer, std::size_t size) = 0;
  // Key presses that the system reports whole, as PC keys, instead of as
  // bytes (a console that gives key records): appended to keys without
  // blocking; the number taken. A port whose keyboard is a byte stream
  // takes none.
  virtual std::size_t read_keys(std::vector<Key>& /*keys*/) { return 0; }
  // Blocks without using the processor until input is readable, a repaint
  // is requested, or timeout_ms passes (-1: no limit). True when readable.
  virtual bool wait_input(int timeout_ms) = 0;
  // Drops every key typed ahead.
  virtual void discard_input() = 0;

  // Writes all the bytes (one system call where possible).
  virtual void write_output(std::string_view bytes) = 0;

  virtual WindowSize window_size() = 0;
  // True once after a resize or a continue after a stop: paint everything.
  virtual bool take_repaint_request() = 0;

  // Monotonic milliseconds, and a short pause (the key prompt uses both).
  virtual std::int64_t now_ms() = 0;
  virtual void pause_ms(int ms) = 0;

  // Whether the console's window is the program's own and closes when it
  // ends (a program started by a double-click on Windows): what the end
  // leaves on the screen is then gone at once unless a key is waited for.
  virtual bool window_closes_at_end() const { return false; }

  // Bytes to write when the terminal is given back from a signal handler
  // (colours reset, cursor shown); kept by the port, written signal-safely.
  virtual void set_restore_bytes(std::string_view bytes) = 0;
};

}  // namespace addon
