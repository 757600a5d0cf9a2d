// The keypad transmit mode (terminfo smkx / rmkx) that the terminal is in
// while a program runs. In it every terminal sends its editing keys in
// the forms its terminfo entry names: st sends ESC [ 3 ~ for Delete,
// ESC [ 2 ~ for Insert and ESC [ 1 ; 5 F for Ctrl+End, where outside it
// it sends sequences of its own. The cursor keys come as ESC O A ..., and
// a keypad in application mode as ESC O p ... ESC O y and ESC O M, which
// the key decoder takes as the digits and Enter.
#pragma once

#include <string_view>

namespace addon::keypad_mode {

// Application cursor keys and application keypad on, and both off.
inline constexpr std::string_view kOn = "\x1b[?1h\x1b=";
inline constexpr std::string_view kOff = "\x1b[?1l\x1b>";

// Whether to switch the mode on in a terminal of this TERM (null when
// unset): in every one but the Linux console. Its terminfo entry has no
// smkx, since its keys are the same in both modes, and in the application
// keypad mode its keypad's / * - send the codes of F2 to F4 (ESC O Q,
// ESC O R, ESC O S) and its + that of the keypad comma (ESC O l).
inline bool wanted_for(const char* term) {
  if (term == nullptr) return true;
  const std::string_view name(term);
  return !(name == "linux" || name.starts_with("linux-") || name.starts_with("linux+"));
}

}  // namespace addon::keypad_mode
