// The process's own console on Windows: key records from the console input
// (PC scan codes included), cells written with WriteConsoleOutputW, the
// cursor mark through SetConsoleCursorInfo, blinking done here, and the
// console control events. Redirected input and output are read and
// written as plain files, with CR LF line ends in the transcript.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal_port.h"
#include "screen/blink_clock.h"
#include "screen/console_cells.h"

namespace addon {

class WindowsConsole final : public TerminalPort {
 public:
  // Uses the standard input and output handles. While it lives, its
  // give-back is registered in the process-wide state, where the console
  // control handler (installed by make_process_terminal) finds it: closing
  // the window, log-off and shut-down give the console back and end;
  // Ctrl+C and Ctrl+Break become keys.
  WindowsConsole();
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  bool input_is_terminal() const override { return input_console_; }
  bool output_is_terminal() const override { return output_console_; }
  void enter_raw_mode() override;
  void restore_mode() override;
  long read_input(char* buffer, std::size_t size) override;
  std::size_t read_keys(std::vector<Key>& keys) override;
  bool wait_input(int timeout_ms) override;
  void discard_input() override;
  void write_output(std::string_view bytes) override;
  WindowSize window_size() override;
  bool take_repaint_request() override;
  std::int64_t now_ms() override;
  void pause_ms(int ms) override;
  void set_restore_bytes(std::string_view bytes) override;
  bool window_closes_at_end() const override { return owns_window_; }

  // For the control handler, through the process-wide state: the console
  // given back for an end that does not come from the program (the lock
  // for the output is held).
  void give_back_for_event();

 private:
  void take_records();
  void take_event_keys();
  // Shows what changed in the image; the output lock must be held.
  void show_changes();
  void update_window();
  void update_blinking();
  void give_back_console();
  void write_file(std::string_view bytes);
  bool wait_redirected(std::int64_t deadline);

  HANDLE in_;
  HANDLE out_;
  bool input_console_ = false;
  bool output_console_ = false;
  DWORD input_type_ = FILE_TYPE_UNKNOWN;
  bool input_ended_ = false;
  bool pipe_can_be_peeked_ = true;
  bool owns_window_ = false;

  DWORD saved_input_mode_ = 0;
  bool raw_ = false;
  CONSOLE_CURSOR_INFO saved_cursor_{25, TRUE};
  WORD saved_attribute_ = 0x07;
  bool saved_known_ = false;

  std::unique_ptr<ConsoleCells> cells_;
  SMALL_RECT window_{0, 0, 79, 24};
  COORD shown_cursor_{-1, -1};
  int shown_cursor_visible_ = -1;
  int shown_cursor_shape_ = -1;
  BlinkClock blink_;

  std::deque<Key> keys_;
  bool repaint_ = false;
  std::string restore_bytes_;
  bool last_was_cr_ = false;  // the transcript's last byte, for its line ends
};

}  // namespace addon
