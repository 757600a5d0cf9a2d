#include "console/console.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "console/window_notice.h"

namespace addon {

Console::Console(TerminalPort& port, std::string_view program_name)
    : port_(port),
      output_(make_screen_output(model_, port.output_is_terminal(), port.traits())),
      input_terminal_(port.input_is_terminal()),
      output_terminal_(port.output_is_terminal()),
      program_name_(program_name) {
  decoder_.set_utf8_input(port.traits().utf8);
  decoder_.set_lf_is_enter(port.traits().keypad_enter_is_lf);
  refresh_restore_bytes();
}

void Console::set_colors(int foreground, int background, int border) {
  foreground_ = foreground;
  background_ = background;
  border_ = border;
  model_.set_current_attr(CellAttr{static_cast<std::uint8_t>(foreground % 16),
                                   static_cast<std::uint8_t>(background % 8), foreground >= 16});
}

bool Console::window_too_small() {
  return user_at_terminal() && !window_shows_screen(port_.window_size());
}

void Console::paint(const CursorMark& mark) {
  const bool repaint = port_.take_repaint_request();
  const WindowSize window = port_.window_size();
  if (user_at_terminal() && !window_shows_screen(window)) {
    const bool same_notice =
        notice_shown_ && notice_window_.rows == window.rows && notice_window_.cols == window.cols;
    if (repaint || !same_notice) {
      port_.write_output(
          output_->present_notice(window_notice_rows(program_name_, window), window));
      notice_shown_ = true;
      notice_window_ = window;
      refresh_restore_bytes();
    }
    // The screen is not shown: nothing blinks.
    blink_.stop();
    output_->show_blinking_text(true);
    return;
  }
  // After a notice the output paints the whole screen by itself.
  notice_shown_ = false;
  if (repaint) output_->invalidate();
  follow_blinking();
  const std::string bytes = output_->present(mark, window);
  if (!bytes.empty()) port_.write_output(bytes);
  refresh_restore_bytes();
}

void Console::follow_blinking() {
  const std::int64_t now = port_.now_ms();
  blink_.follow(output_->has_text_to_blink(), now);
  blink_.turn_if_due(now);
  output_->show_blinking_text(blink_.text_shown());
}

void Console::refresh_restore_bytes() {
  std::string bytes = output_->interrupted_restore_bytes();
  if (bytes == restore_bytes_) return;  // the port's copy is taken under blocked signals
  restore_bytes_ = std::move(bytes);
  port_.set_restore_bytes(restore_bytes_);
}

void Console::ring_bell() { output_->ring_bell(); }

void Console::pump_input() {
  if (input_ended_) return;
  // Input is still read while keys are dropped, so that the end of input
  // (a terminal gone away) is seen.
  const bool drop = window_too_small();
  if (input_terminal_) {
    pump_terminal_input(drop);
  } else {
    pump_redirected_input(drop);
  }
  if (input_terminal_) {
    std::vector<Key> whole;
    port_.read_keys(whole);
    if (!drop) keys_.insert(keys_.end(), whole.begin(), whole.end());
  }
  if (drop) {
    clear_keys();
    return;
  }
  move_decoded_keys();
}

// Reads what the terminal has waiting, up to what the key queue has room
// for. The rest stays with the terminal driver (which makes the sender
// wait once its own buffer is full) until keys are taken.
void Console::pump_terminal_input(bool drop) {
  std::array<char, 4096> buffer{};
  for (;;) {
    // A decoded key never takes fewer bytes than one.
    const std::size_t room = kKeyQueueCapacity - std::min(keys_.size(), kKeyQueueCapacity);
    if (room == 0) break;
    const std::size_t want = std::min(room, buffer.size());
    const long n = port_.read_input(buffer.data(), want);
    if (n < 0) {
      input_ended_ = true;
      break;
    }
    if (n == 0) break;
    // Decoded even while keys are dropped: the terminal's answers among
    // the bytes are no keys and are kept.
    decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), port_.now_ms());
    take_answers();
    if (drop) {
      clear_keys();
    } else {
      move_decoded_keys();
    }
    if (static_cast<std::size_t>(n) < want) break;
  }
}

void Console::take_answers() {
  bool any = false;
  while (auto answer = decoder_.next_answer()) {
    output_->take_answer(*answer);
    any = true;
  }
  // A signal's give-back sets the answered style and colour again too.
  if (any) refresh_restore_bytes();
}

// Redirected input is taken one byte at a time and only once the queue is
// empty, so that whatever this program does not use stays in the file or
// pipe for the next program that reads it. A byte dropped is one key taken.
void Console::pump_redirected_input(bool drop) {
  while (keys_.empty()) {
    char byte = 0;
    const long n = port_.read_input(&byte, 1);
    if (n < 0) {
      input_ended_ = true;
      return;
    }
    if (n == 0 || drop) return;
    redirected_decoder_.feed(std::string_view(&byte, 1));
    move_decoded_keys();
  }
}

void Console::move_decoded_keys() {
  if (input_terminal_) {
    // Once input has ended no further byte can complete a held sequence.
    const std::int64_t now = port_.now_ms() + (input_ended_ ? kEscTimeoutMs + 1 : 0);
    while (auto key = decoder_.next(now)) keys_.push_back(*key);
  } else {
    while (auto key = redirected_decoder_.next()) keys_.push_back(*key);
  }
}

Key Console::take_key() {
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void Console::wait_for_input(const CursorMark& mark) {
  paint(mark);
  if (!keys_.empty() || input_ended_) return;
  const std::int64_t now = port_.now_ms();
  // Where the program blinks text itself, the wait ends at the next turn
  // of the phase (the caller paints it); otherwise it has no limit unless
  // a key sequence is pending.
  const std::int64_t timeout = shorter_wait(input_terminal_ ? decoder_.ms_until_timeout(now) : -1,
                                            blink_.ms_until_turn(now));
  port_.wait_input(static_cast<int>(timeout));
}

void Console::wait_for_any_key() {
  for (;;) {
    pump_input();
    if (has_key() || input_ended_) break;
    wait_for_input();
  }
  clear_keys();
  key_just_awaited_ = true;
}

namespace {

constexpr std::string_view kCloseWindowText = "Press any key to close this window.";

bool screen_is_blank(const ScreenModel& model) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const std::uint8_t code = model.cell(row, col).code;
      if (code != 0 && code != ' ' && code != 255) return false;
    }
  }
  return true;
}

}  // namespace

// The window closes with the program: text left on the screen would be
// gone before it could be read, so one key is asked for below it, in the
// normal colour.
void Console::hold_closing_window() {
  if (!port_.window_closes_at_end() || !user_at_terminal()) return;
  if (key_just_awaited_ || input_ended_ || screen_is_blank(model_)) return;
  if (model_.cursor_col() != 1) model_.line_end();
  model_.set_current_attr(CellAttr{7, 0, false});
  model_.print_item(kCloseWindowText);
  paint();
  discard_typed_ahead();
  wait_for_any_key();
}

void Console::pause(int ms) { port_.pause_ms(ms); }

void Console::discard_typed_ahead() {
  // What is waiting is read first, so that an answer of the terminal's
  // among the keys is kept while the keys are dropped.
  if (input_terminal_ && !input_ended_ && output_->awaits_answer()) pump_terminal_input(true);
  port_.discard_input();
  clear_keys();
}

void Console::clear_keys() {
  decoder_.clear();
  redirected_decoder_.clear();
  keys_.clear();
}

void Console::take_terminal() {
  if (taken_) return;
  taken_ = true;
  if (input_terminal_) port_.enter_raw_mode();
}

void Console::give_back() {
  if (given_back_) return;
  given_back_ = true;
  hold_closing_window();
  // An answer that has arrived by now still gives its style or colour
  // back.
  if (input_terminal_ && !input_ended_ && output_->awaits_answer()) pump_terminal_input(true);
  // Blinking text is left showing.
  blink_.stop();
  output_->show_blinking_text(true);
  paint(CursorMark{});
  const std::string restore = output_->restore_bytes();
  if (!restore.empty()) port_.write_output(restore);
  port_.restore_mode();
}

}  // namespace addon
