// The character codes of the Ctrl keys: Ctrl with a letter is the
// letter's place in the alphabet (Ctrl+A 1 ... Ctrl+Z 26), Ctrl with
// [ \ ] ^ _ runs on from there (27-31), and a few have keys of their own.
#pragma once

#include <cstdint>

namespace addon::ctrl {

// Ctrl with a letter (either case) or one of @ [ \ ] ^ _.
constexpr std::uint8_t key(char c) { return static_cast<std::uint8_t>(c & 0x1f); }

inline constexpr std::uint8_t kBackspace = key('H');
inline constexpr std::uint8_t kTab = key('I');
inline constexpr std::uint8_t kEnter = key('M');
inline constexpr std::uint8_t kEsc = key('[');

}  // namespace addon::ctrl
