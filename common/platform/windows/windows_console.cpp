#include "platform/windows/windows_console.h"

#include <algorithm>

#include "keys/key_records.h"
#include "platform/windows/own_window.h"
#include "platform/windows/process_wide_state.h"

namespace addon {
namespace {

using process_wide::OutputLock;

// Redirected input from a pipe cannot be waited on: it is looked at again
// after this long (where it can be looked into at all).
constexpr std::int64_t kPipeLookMs = 15;

// What a look into a redirected pipe found.
struct PipeLook {
  enum State { kOpen, kEnded, kUnknown };
  State state = kOpen;
  DWORD available = 0;  // bytes waiting, when open
};

// Only a pipe whose writing side has gone has ended; a look that fails in
// another way says nothing about the pipe.
PipeLook look_into_pipe(HANDLE pipe) {
  DWORD available = 0;
  if (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) != 0)
    return PipeLook{PipeLook::kOpen, available};
  const DWORD error = ::GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_PIPE_NOT_CONNECTED)
    return PipeLook{PipeLook::kEnded, 0};
  return PipeLook{PipeLook::kUnknown, 0};
}

KeyRecord record_fields(const KEY_EVENT_RECORD& e) {
  return KeyRecord{e.bKeyDown != 0, e.wVirtualKeyCode, e.wVirtualScanCode,
                   static_cast<char16_t>(e.uChar.UnicodeChar), e.dwControlKeyState};
}

}  // namespace

WindowsConsole::WindowsConsole()
    : in_(::GetStdHandle(STD_INPUT_HANDLE)), out_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
  input_console_ = is_console(in_);
  output_console_ = is_console(out_);
  if (!input_console_ && in_ != nullptr && in_ != INVALID_HANDLE_VALUE)
    input_type_ = ::GetFileType(in_);
  if (output_console_) {
    if (::GetConsoleCursorInfo(out_, &saved_cursor_) == 0) saved_cursor_ = {25, TRUE};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(out_, &info) != 0) {
      saved_attribute_ = info.wAttributes;
      window_ = info.srWindow;
    }
    saved_known_ = true;
    // Started with a double-click: the console window is this program's
    // alone, and closes when it ends. It shows the 80 x 25 screen and no
    // rows beyond it.
    owns_window_ = console_window_is_own(in_);
    if (owns_window_) {
      window_ = fit_own_window(out_, window_);
      info.dwCursorPosition = COORD{0, 0};
    }
    cells_ = std::make_unique<ConsoleCells>(
        window_.Bottom - window_.Top + 1, window_.Right - window_.Left + 1,
        info.dwCursorPosition.Y - window_.Top, info.dwCursorPosition.X - window_.Left);
  }
  // A control event that ends the process gives this console back.
  process_wide::set_console_give_back(
      [](void* console) { static_cast<WindowsConsole*>(console)->give_back_for_event(); }, this);
}

WindowsConsole::~WindowsConsole() {
  restore_mode();
  process_wide::set_console_give_back(nullptr, nullptr);
}

// ---- Keyboard ----

void WindowsConsole::enter_raw_mode() {
  if (!input_console_) return;
  const OutputLock lock;
  if (!raw_) {
    if (::GetConsoleMode(in_, &saved_input_mode_) == 0) return;
    // No line input, no echo and no processed input (Ctrl+C is a key);
    // window size changes are reported. Quick edit stays as the user set it.
    const DWORD raw =
        ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | (saved_input_mode_ & ENABLE_QUICK_EDIT_MODE);
    if (::SetConsoleMode(in_, raw) != 0) raw_ = true;
  }
}

void WindowsConsole::restore_mode() {
  const OutputLock lock;
  give_back_console();
  if (raw_) {
    raw_ = false;
    // Keys typed ahead must not reach the shell.
    ::FlushConsoleInputBuffer(in_);
    ::SetConsoleMode(in_, saved_input_mode_);
  }
}

void WindowsConsole::give_back_console() {
  if (!output_console_) return;
  // Blinking text is left showing.
  if (cells_) {
    cells_->set_blink_on(true);
    show_changes();
  }
  blink_.stop();
  if (saved_known_) {
    ::SetConsoleTextAttribute(out_, saved_attribute_);
    CONSOLE_CURSOR_INFO cursor = saved_cursor_;
    cursor.bVisible = TRUE;
    ::SetConsoleCursorInfo(out_, &cursor);
    shown_cursor_visible_ = -1;
    shown_cursor_shape_ = -1;
  }
}

void WindowsConsole::give_back_for_event() {
  if (output_console_ && cells_) {
    cells_->apply(restore_bytes_);
    give_back_console();
  }
  if (raw_) ::SetConsoleMode(in_, saved_input_mode_);
}

void WindowsConsole::take_records() {
  if (!input_console_) return;
  for (;;) {
    DWORD waiting = 0;
    if (::GetNumberOfConsoleInputEvents(in_, &waiting) == 0 || waiting == 0) return;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (::ReadConsoleInputW(in_, records, std::min<DWORD>(waiting, 64), &got) == 0 || got == 0)
      return;
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        repaint_ = true;
      } else if (r.EventType == KEY_EVENT) {
        if (const auto key = key_from_record(record_fields(r.Event.KeyEvent))) {
          const WORD repeats = std::max<WORD>(1, r.Event.KeyEvent.wRepeatCount);
          for (WORD k = 0; k < repeats; ++k) keys_.push_back(*key);
        }
      }
    }
  }
}

void WindowsConsole::take_event_keys() {
  // The events first, then the records: a key record queued before an
  // event was seen is taken now, ahead of the event's key, so that the
  // keys typed just before Ctrl+C reach the entry before it.
  const std::vector<Key> event_keys = process_wide::take_event_keys();
  if (event_keys.empty()) return;
  take_records();
  for (const Key& key : event_keys) {
    // Ctrl+C counts only where it is a key: with input redirected there is
    // no keyboard to read it from.
    if (input_console_) keys_.push_back(key);
  }
}

std::size_t WindowsConsole::read_keys(std::vector<Key>& keys) {
  take_records();
  take_event_keys();
  const std::size_t n = keys_.size();
  keys.insert(keys.end(), keys_.begin(), keys_.end());
  keys_.clear();
  return n;
}

long WindowsConsole::read_input(char* buffer, std::size_t size) {
  // The console's keys come whole, through read_keys.
  if (input_console_ || size == 0) return 0;
  if (input_ended_) return -1;
  DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 16));
  if (input_type_ == FILE_TYPE_PIPE && pipe_can_be_peeked_) {
    const PipeLook look = look_into_pipe(in_);
    if (look.state == PipeLook::kEnded) {
      input_ended_ = true;
      return -1;
    }
    if (look.state == PipeLook::kUnknown) {
      // Some pipes (a Unix pipe under Wine) cannot be looked into but read
      // well: from then on they are read as they come, which may block.
      pipe_can_be_peeked_ = false;
    } else {
      if (look.available == 0) return 0;
      want = std::min(want, look.available);
    }
  }
  DWORD got = 0;
  if (::ReadFile(in_, buffer, want, &got, nullptr) == 0 || got == 0) {
    input_ended_ = true;  // end of file, or the writing side has gone
    return -1;
  }
  return static_cast<long>(got);
}

bool WindowsConsole::wait_redirected(std::int64_t deadline) {
  // A file is always readable; so is a pipe that cannot be looked into,
  // whose read waits by itself.
  if (input_type_ != FILE_TYPE_PIPE || !pipe_can_be_peeked_) return true;
  for (;;) {
    const PipeLook look = look_into_pipe(in_);
    if (look.state != PipeLook::kOpen || look.available > 0) return true;
    const std::int64_t now = now_ms();
    if (deadline >= 0 && now >= deadline) return false;
    const std::int64_t step = deadline < 0 ? kPipeLookMs : std::min(kPipeLookMs, deadline - now);
    ::Sleep(static_cast<DWORD>(step));
  }
}

bool WindowsConsole::wait_input(int timeout_ms) {
  const std::int64_t deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
  if (!input_console_) return wait_redirected(deadline);
  for (;;) {
    take_records();
    take_event_keys();
    if (!keys_.empty()) return true;
    if (repaint_) return false;  // the caller paints, then waits again

    const std::int64_t now = now_ms();
    if (blink_.turn_if_due(now)) {
      const OutputLock lock;
      cells_->set_blink_on(blink_.text_shown());
      show_changes();
    }
    if (deadline >= 0 && now >= deadline) return false;
    const std::int64_t wait =
        shorter_wait(deadline < 0 ? -1 : deadline - now, blink_.ms_until_turn(now));
    const HANDLE handles[2] = {in_, process_wide::event_key_wake()};
    ::WaitForMultipleObjects(
        2, handles, FALSE,
        wait < 0 ? INFINITE : static_cast<DWORD>(std::max<std::int64_t>(0, wait)));
  }
}

void WindowsConsole::discard_input() {
  if (!input_console_) return;
  ::FlushConsoleInputBuffer(in_);
  process_wide::take_event_keys();
  keys_.clear();
}

// ---- Screen ----

void WindowsConsole::write_output(std::string_view bytes) {
  const OutputLock lock;
  if (!output_console_) {
    write_file(bytes);
    return;
  }
  cells_->apply(bytes);
  show_changes();
}

void WindowsConsole::write_file(std::string_view bytes) {
  // A transcript has CR LF line ends.
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    if (c == '\n' && !last_was_cr_) out += '\r';
    out += c;
    last_was_cr_ = c == '\r';
  }
  const char* data = out.data();
  std::size_t left = out.size();
  while (left > 0) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
    if (::WriteFile(out_, data, chunk, &put, nullptr) == 0 || put == 0) return;
    data += put;
    left -= put;
  }
}

void WindowsConsole::show_changes() {
  if (!cells_) return;
  for (const CellRun& run : cells_->take_runs()) {
    std::vector<CHAR_INFO> buffer(run.cells.size());
    for (std::size_t i = 0; i < run.cells.size(); ++i) {
      buffer[i].Char.UnicodeChar = static_cast<WCHAR>(run.cells[i].glyph);
      buffer[i].Attributes = run.cells[i].attribute;
    }
    const auto length = static_cast<SHORT>(buffer.size());
    SMALL_RECT target{static_cast<SHORT>(window_.Left + run.col),
                      static_cast<SHORT>(window_.Top + run.row),
                      static_cast<SHORT>(window_.Left + run.col + length - 1),
                      static_cast<SHORT>(window_.Top + run.row)};
    ::WriteConsoleOutputW(out_, buffer.data(), COORD{length, 1}, COORD{0, 0}, &target);
  }
  for (int bells = cells_->take_bells(); bells > 0; --bells) {
    DWORD put = 0;
    ::WriteConsoleW(out_, L"\a", 1, &put, nullptr);
  }
  const COORD cursor{static_cast<SHORT>(window_.Left + cells_->cursor_col()),
                     static_cast<SHORT>(window_.Top + cells_->cursor_row())};
  if (cursor.X != shown_cursor_.X || cursor.Y != shown_cursor_.Y) {
    ::SetConsoleCursorPosition(out_, cursor);
    shown_cursor_ = cursor;
  }
  const int visible = cells_->cursor_visible() ? 1 : 0;
  const int shape = cells_->cursor_shape();
  if (visible != shown_cursor_visible_ || shape != shown_cursor_shape_) {
    CONSOLE_CURSOR_INFO info{};
    info.dwSize = cursor_height_percent(shape, saved_cursor_.dwSize);
    info.bVisible = visible != 0 ? TRUE : FALSE;
    ::SetConsoleCursorInfo(out_, &info);
    shown_cursor_visible_ = visible;
    shown_cursor_shape_ = shape;
  }
  update_blinking();
}

void WindowsConsole::update_blinking() {
  blink_.follow(cells_->has_blinking_text(), now_ms());
  if (!blink_.running()) cells_->set_blink_on(true);
}

void WindowsConsole::update_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(out_, &info) == 0) return;
  const SMALL_RECT w = info.srWindow;
  const bool moved = w.Left != window_.Left || w.Top != window_.Top || w.Right != window_.Right ||
                     w.Bottom != window_.Bottom;
  if (!moved) return;
  window_ = w;
  cells_->resize(w.Bottom - w.Top + 1, w.Right - w.Left + 1);
  shown_cursor_ = COORD{-1, -1};
  repaint_ = true;
}

WindowSize WindowsConsole::window_size() {
  if (!output_console_) return WindowSize{};
  const OutputLock lock;
  update_window();
  return WindowSize{window_.Bottom - window_.Top + 1, window_.Right - window_.Left + 1};
}

bool WindowsConsole::take_repaint_request() {
  if (!repaint_) return false;
  repaint_ = false;
  return true;
}

std::int64_t WindowsConsole::now_ms() { return static_cast<std::int64_t>(::GetTickCount64()); }

void WindowsConsole::pause_ms(int ms) {
  if (ms > 0) ::Sleep(static_cast<DWORD>(ms));
}

void WindowsConsole::set_restore_bytes(std::string_view bytes) {
  const OutputLock lock;
  restore_bytes_ = bytes;
}

}  // namespace addon
