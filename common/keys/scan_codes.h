// PC keyboard scan codes of the keys without a character code, as a key
// press reports them with character code 0.
#pragma once

#include <cstdint>

namespace addon {

namespace scan {
inline constexpr std::uint8_t kCtrl2 = 3;  // Ctrl+@ / Ctrl+Space: the NUL byte
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82, kDelete = 83;
inline constexpr std::uint8_t kF1 = 59;  // F1-F10 are 59-68
inline constexpr std::uint8_t kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118, kCtrlHome = 119, kCtrlPageUp = 132;
inline constexpr std::uint8_t kCtrlUp = 141, kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlInsert = 146, kCtrlDelete = 147;
// Alt with the cursor keys.
inline constexpr std::uint8_t kAltHome = 151, kAltUp = 152, kAltPageUp = 153, kAltLeft = 155;
inline constexpr std::uint8_t kAltRight = 157, kAltEnd = 159, kAltDown = 160, kAltPageDown = 161;
inline constexpr std::uint8_t kAltInsert = 162, kAltDelete = 163;
// Function keys with Shift, Ctrl and Alt: F1-F10 run on from these.
inline constexpr std::uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
inline constexpr std::uint8_t kShiftF11 = 135, kShiftF12 = 136, kCtrlF11 = 137, kCtrlF12 = 138;
inline constexpr std::uint8_t kAltF11 = 139, kAltF12 = 140;
inline constexpr std::uint8_t kShiftTab = 15;
// Alt with a letter: the scan code of the letter's key (Alt+Q 16 ... Alt+M 50).
std::uint8_t alt_letter_scan(char letter);  // 'a'-'z' or 'A'-'Z'; 0 for others
// Alt with any other key a terminal sends as Esc and one byte: Alt+1 ...
// Alt+0 are 120-129, Alt+Enter 28, Alt+Backspace 14, Alt+Tab 165, Alt with
// a punctuation key that key's scan code (with Shift or without: Alt+! is
// Alt+1), Ctrl+Alt with a letter the letter's. kAltOther stands for every
// chord the PC keyboard has no code for.
inline constexpr std::uint8_t kAltEnter = 28, kAltBackspace = 14, kAltTab = 165;
inline constexpr std::uint8_t kAlt1 = 120, kAlt0 = 129;
inline constexpr std::uint8_t kAltOther = 0xf0;
std::uint8_t alt_chord_scan(std::uint8_t byte);
}  // namespace scan

}  // namespace addon
