// The phase of blinking text where the program blinks it itself (a console
// or terminal that cannot): text and blanks alternate about twice a
// second, as on the PC's text screen, starting with the text shown. The
// clock runs only while there is text to blink, so that nothing wakes the
// program while nothing blinks.
#pragma once

#include <algorithm>
#include <cstdint>

namespace addon {

class BlinkClock {
 public:
  // Half a period: how long the text, and then the blanks, stay.
  static constexpr std::int64_t kHalfPeriodMs = 267;

  // Follows whether the screen has text to blink, at time now: the clock
  // starts with the text shown, and stops with it shown once none is left.
  void follow(bool text_to_blink, std::int64_t now) {
    if (!text_to_blink) {
      stop();
    } else if (!running_) {
      running_ = true;
      text_shown_ = true;
      next_turn_ms_ = now + kHalfPeriodMs;
    }
  }
  // Turns the phase when its time has come; true when it turned.
  bool turn_if_due(std::int64_t now) {
    if (!running_ || now < next_turn_ms_) return false;
    text_shown_ = !text_shown_;
    next_turn_ms_ = now + kHalfPeriodMs;
    return true;
  }
  // Milliseconds until the next turn; -1 while the clock stands.
  std::int64_t ms_until_turn(std::int64_t now) const {
    return running_ ? std::max<std::int64_t>(0, next_turn_ms_ - now) : -1;
  }
  // Stands, with the text shown (an end leaves blinking text readable).
  void stop() {
    running_ = false;
    text_shown_ = true;
  }
  bool running() const { return running_; }
  bool text_shown() const { return text_shown_; }

 private:
  bool running_ = false;
  bool text_shown_ = true;
  std::int64_t next_turn_ms_ = 0;
};

// The shorter of two waits, where -1 is no limit.
inline std::int64_t shorter_wait(std::int64_t a, std::int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace addon
