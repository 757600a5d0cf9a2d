// The PC key press that a console key record stands for. The record's
// fields are copied into a plain struct, so that the translation is a pure
// function that tests can feed any record.
#pragma once

#include <cstdint>
#include <optional>

#include "keys/key.h"

namespace addon {

// The fields of a KEY_EVENT_RECORD that the translation looks at.
struct KeyRecord {
  bool key_down = true;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;  // wVirtualScanCode: the PC keyboard's own
  char16_t character = 0;       // uChar.UnicodeChar; 0 for keys without one
  std::uint32_t control_state = 0;
};

// dwControlKeyState bits.
namespace control_state {
inline constexpr std::uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004, kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
}  // namespace control_state

// Virtual-key codes of the keys the translation treats by name.
namespace vk {
inline constexpr std::uint16_t kCancel = 0x03;  // Ctrl+Break
inline constexpr std::uint16_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D;
inline constexpr std::uint16_t kShift = 0x10, kControl = 0x11, kMenu = 0x12;
inline constexpr std::uint16_t kPause = 0x13, kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20;
inline constexpr std::uint16_t kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D, kDelete = 0x2E;
inline constexpr std::uint16_t kLeftWin = 0x5B, kRightWin = 0x5C, kApps = 0x5D;
inline constexpr std::uint16_t kF1 = 0x70, kF12 = 0x7B;
inline constexpr std::uint16_t kNumLock = 0x90, kScroll = 0x91;
}  // namespace vk

// The key press of a record, or nothing for records that are no key press
// of their own (key releases, Shift or Ctrl alone, Alt with a key that has
// no PC code). A character arrives as its code page 437 code; a key
// without one as 0 and its PC scan code, with the codes that Shift, Ctrl
// and Alt give the cursor and function keys.
std::optional<Key> key_from_record(const KeyRecord& record);

}  // namespace addon
