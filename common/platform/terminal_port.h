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

namespace addon {

struct WindowSize {
  int rows = 25;
  int cols = 80;
};

// What the terminal at the other end can be relied on to do beyond what
// every terminal of the xterm family does. The defaults are what the
// Windows console's cell image does.
struct TerminalTraits {
  // Erasing (a clear, a scroll) fills cells with the current background.
  // Without it erased cells take the terminal's own default colours, so
  // every cell must be painted in its colour.
  bool erases_in_current_colour = true;
  // The cursor's colour can be set (OSC 12).
  bool sets_cursor_colour = false;
  // The terminal's character set is UTF-8. Otherwise only ASCII may be
  // sent, and every byte typed is one character.
  bool utf8 = true;
  // Text sent with the blinking attribute (SGR 5) blinks. Otherwise the
  // attribute is never sent (some terminals draw it as a bright
  // background) and the console blinks such text itself.
  bool shows_blinking = true;
  // The terminal's own cursor colour comes back with OSC 112.
  bool resets_cursor_colour = false;
  // The terminal answers OSC 12 ; ? with its cursor colour, or ignores it
  // without a trace; and the same for DECRQSS of the cursor style. The
  // answers come with the keys, whenever they arrive.
  bool asks_cursor_colour = false;
  bool asks_cursor_style = false;
  // The cursor colour's sequences reach the terminal only wrapped in GNU
  // screen's passthrough (a DCS that screen unwraps for the terminal it
  // runs in).
  bool cursor_colour_through_screen = false;
  // The DECSCUSR style (ESC [ n SP q) that gives the terminal its own
  // cursor style back when it has not said which it has: terminfo's Se;
  // -1 where there is none, and then nothing is sent.
  int cursor_style_reset = 0;
  // Its keypad's Enter sends a line feed, which then ends a line as Enter.
  bool keypad_enter_is_lf = false;
  // The terminal's cursor can be told from the program's cells neither by
  // a colour set for it (its own could never be given back) nor by one it
  // reports: the typed-line cursor is drawn as a cell of its own, with the
  // terminal's cursor hidden while it shows.
  bool draws_cursor_mark = false;
};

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
