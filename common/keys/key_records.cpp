#include "keys/key_records.h"

#include <array>

#include "keys/key_forms.h"
#include "keys/key_sequences.h"
#include "keys/scan_codes.h"

namespace addon {
namespace {

using keyforms::CursorKey;
using Mods = keyforms::Modifiers;

Mods mods_of(std::uint32_t state) {
  using namespace control_state;
  return Mods{.shift = (state & kShift) != 0,
              .ctrl = (state & (kLeftCtrl | kRightCtrl)) != 0,
              .alt = (state & (kLeftAlt | kRightAlt)) != 0};
}

// The virtual-key codes of the cursor and editing keys.
struct CursorVirtualKey {
  std::uint16_t virtual_key;
  CursorKey key;
};

constexpr std::array<CursorVirtualKey, keyforms::kCursorKeyCount> kCursorVirtualKeys = {{
    {vk::kUp, CursorKey::kUp},
    {vk::kDown, CursorKey::kDown},
    {vk::kLeft, CursorKey::kLeft},
    {vk::kRight, CursorKey::kRight},
    {vk::kHome, CursorKey::kHome},
    {vk::kEnd, CursorKey::kEnd},
    {vk::kPrior, CursorKey::kPageUp},
    {vk::kNext, CursorKey::kPageDown},
    {vk::kInsert, CursorKey::kInsert},
    {vk::kDelete, CursorKey::kDelete},
}};

bool is_letter_key(std::uint16_t virtual_key) { return virtual_key >= 'A' && virtual_key <= 'Z'; }

// Keys that only modify others or switch a lock: no key press of their own.
bool is_modifier_key(std::uint16_t v) {
  return v == vk::kShift || v == vk::kControl || v == vk::kMenu || v == vk::kCapital ||
         v == vk::kNumLock || v == vk::kScroll || v == vk::kLeftWin || v == vk::kRightWin ||
         v == vk::kApps || v == vk::kPause || (v >= 0xA0 && v <= 0xA5);
}

// A key that gives a character code.
std::optional<Key> character_key(const KeyRecord& r, Mods m) {
  const char16_t ch = r.character;
  // AltGr is Ctrl with the right Alt: what it types is a character.
  const bool alt_gr = m.ctrl && (r.control_state & control_state::kRightAlt) != 0;
  if (m.alt && !alt_gr) {
    if (is_letter_key(r.virtual_key))
      return Key::extended(scan::alt_letter_scan(static_cast<char>(r.virtual_key)));
    // Alt with any other key that types a character is the chord's PC
    // code (Alt+1, Alt+-, Alt+Enter), or the code of a chord the PC has no
    // code for: a key that line input answers with the bell.
    return Key::extended(ch < 128 ? scan::alt_chord_scan(static_cast<std::uint8_t>(ch))
                                  : scan::kAltOther);
  }
  if (ch == 9 && m.shift) return Key::extended(scan::kShiftTab);
  if (m.ctrl && !alt_gr && r.virtual_key == vk::kSpace) return Key::extended(scan::kCtrl2);
  if (ch < 128) return Key::character(static_cast<std::uint8_t>(ch));
  if (ch >= 0xD800 && ch <= 0xDFFF) return std::nullopt;  // half of a pair: no CP437 code
  return keyseq::unicode_key(static_cast<char32_t>(ch));
}

// A key that gives no character code.
std::optional<Key> extended_key(const KeyRecord& r, Mods m) {
  const std::uint16_t v = r.virtual_key;
  for (const CursorVirtualKey& c : kCursorVirtualKeys) {
    if (c.virtual_key == v) return Key::extended(keyforms::cursor_code(c.key, m));
  }
  if (v >= vk::kF1 && v <= vk::kF12)
    return Key::extended(keyforms::function_code(v - vk::kF1 + 1, m));
  // Keys that have a code on the PC but whose record may come without it
  // (Esc under some consoles, Ctrl with a digit).
  if (m.alt) {
    // The same chords from a record without the character.
    switch (v) {
      case vk::kReturn: return Key::extended(scan::kAltEnter);
      case vk::kBack: return Key::extended(scan::kAltBackspace);
      case vk::kTab: return Key::extended(scan::kAltTab);
      default: break;
    }
    if (v >= '0' && v <= '9')
      return Key::extended(scan::alt_chord_scan(static_cast<std::uint8_t>(v)));
  }
  switch (v) {
    case vk::kEscape: return Key::character(27);
    case vk::kReturn: return Key::character(m.ctrl ? 10 : 13);
    case vk::kBack: return Key::character(8);
    case vk::kTab: return m.shift ? Key::extended(scan::kShiftTab) : Key::character(9);
    case vk::kCancel: return Key::break_key();
    default: break;
  }
  if (m.ctrl && !m.alt) {
    if (v == '2' || v == vk::kSpace) return Key::extended(scan::kCtrl2);
    if (v == '6') return Key::character(30);
    if (v == 0xBD) return Key::character(31);  // the minus key
  }
  if (m.alt && is_letter_key(v)) return Key::extended(scan::alt_letter_scan(static_cast<char>(v)));
  if (m.alt || is_modifier_key(v) || r.scan_code == 0 || r.scan_code > 0xFF) return std::nullopt;
  return Key::extended(static_cast<std::uint8_t>(r.scan_code));
}

}  // namespace

std::optional<Key> key_from_record(const KeyRecord& record) {
  const Mods m = mods_of(record.control_state);
  if (!record.key_down) {
    // A character typed as Alt with digits on the number pad arrives with
    // the release of Alt.
    if (record.virtual_key == vk::kMenu && record.character != 0)
      return character_key(record, Mods{});
    return std::nullopt;
  }
  if (record.character != 0) return character_key(record, m);
  return extended_key(record, m);
}

}  // namespace addon
