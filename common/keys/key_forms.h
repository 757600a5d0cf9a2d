// The PC codes of the keys that have one form per modifier: the cursor and
// editing keys and the function keys, each plain, with Shift, with Ctrl
// and with Alt. Every keyboard (terminal sequences, console key records)
// names the key and its modifiers and takes the code from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "keys/scan_codes.h"

namespace addon::keyforms {

// The modifiers held with a key.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// One key's PC codes plain, with Shift, with Ctrl and with Alt.
struct Forms {
  std::uint8_t plain, shift, ctrl, alt;
};

// Alt is looked at first, then Ctrl, then Shift, as the PC keyboard does.
constexpr std::uint8_t pick(const Forms& f, Modifiers m) {
  if (m.alt) return f.alt;
  if (m.ctrl) return f.ctrl;
  if (m.shift) return f.shift;
  return f.plain;
}

// The cursor and editing keys, in the order of kCursorForms.
enum class CursorKey {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
};
inline constexpr std::size_t kCursorKeyCount = 10;

// Shift with a cursor key gives the plain code on the PC keyboard.
inline constexpr std::array<Forms, kCursorKeyCount> kCursorForms = {{
    {scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, scan::kAltPageUp},
    {scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, scan::kAltPageDown},
    {scan::kInsert, scan::kInsert, scan::kCtrlInsert, scan::kAltInsert},
    {scan::kDelete, scan::kDelete, scan::kCtrlDelete, scan::kAltDelete},
}};

constexpr std::uint8_t cursor_code(CursorKey key, Modifiers m) {
  return pick(kCursorForms[static_cast<std::size_t>(key)], m);
}

// Function key n, 1-12. F11 and F12 came later to the PC and have codes
// apart from those of F1-F10.
constexpr Forms function_forms(int n) {
  if (n <= 10) {
    const auto i = static_cast<std::uint8_t>(n - 1);
    return Forms{
        static_cast<std::uint8_t>(scan::kF1 + i), static_cast<std::uint8_t>(scan::kShiftF1 + i),
        static_cast<std::uint8_t>(scan::kCtrlF1 + i), static_cast<std::uint8_t>(scan::kAltF1 + i)};
  }
  return n == 11 ? Forms{scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11}
                 : Forms{scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12};
}

constexpr std::uint8_t function_code(int n, Modifiers m) { return pick(function_forms(n), m); }

}  // namespace addon::keyforms
