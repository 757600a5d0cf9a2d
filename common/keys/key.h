// One key press as the PC keyboard reports it: a character code, or code 0
// and a scan code for keys that have no character (arrows, function keys).
#pragma once

#include <cstdint>
#include <string>

namespace addon {

struct Key {
  std::uint8_t code = 0;  // character code 1-255 (CP437), 0 for keys without one
  std::uint8_t scan = 0;  // PC scan code, meaningful when code == 0
  bool is_break = false;  // Ctrl+Break: dropped by the key poll, a break in line input

  static Key character(std::uint8_t c) { return Key{c, 0, false}; }
  static Key extended(std::uint8_t s) { return Key{0, s, false}; }
  static Key break_key() { return Key{0, 0, true}; }

  // The text the key poll returns: one character, or NUL and the scan code.
  std::string poll_text() const {
    if (is_break) return {};
    if (code != 0) return std::string(1, static_cast<char>(code));
    return std::string{'\0', static_cast<char>(scan)};
  }
  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace addon
