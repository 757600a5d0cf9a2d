#include "keys/key_sequences.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "keys/key_forms.h"
#include "keys/scan_codes.h"
#include "text/cp437.h"

namespace addon::keyseq {
namespace {

using keyforms::CursorKey;
using Mods = keyforms::Modifiers;

// Modifier bits as terminals number them: the parameter is 1 + the bits.
Mods mods_from_param(int param) {
  if (param < 2) return {};
  const int bits = param - 1;
  // Meta (8) counts as Alt: terminals differ in which one the Alt key is.
  return Mods{.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 10) != 0};
}

constexpr Mods kShiftOnly{.shift = true};
constexpr Mods kCtrlOnly{.ctrl = true};

// The same modifiers with Shift held as well.
Mods with_shift(Mods m) {
  m.shift = true;
  return m;
}

Key cursor_key(CursorKey key, Mods m) { return Key::extended(keyforms::cursor_code(key, m)); }

// Function key n, 1-12.
Key function_key(int n, Mods m) { return Key::extended(keyforms::function_code(n, m)); }

// Numeric parameters separated by ';'; an empty one is 0. Anything else
// (private markers such as '?' or '<', sub-parameters) makes the list void.
std::optional<std::vector<int>> parse_params(std::string_view params) {
  std::vector<int> out{0};
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      int& v = out.back();
      if (v < 100000) v = v * 10 + (c - '0');
    } else if (c == ';') {
      out.push_back(0);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

int param_at(const std::vector<int>& p, std::size_t i) { return i < p.size() ? p[i] : 0; }

std::optional<CursorKey> cursor_base(char final_byte) {
  switch (final_byte) {
    case 'A': return CursorKey::kUp;
    case 'B': return CursorKey::kDown;
    case 'C': return CursorKey::kRight;
    case 'D': return CursorKey::kLeft;
    case 'H': return CursorKey::kHome;
    case 'F': return CursorKey::kEnd;
    default: return std::nullopt;
  }
}

// VT220-style ESC [ n ~: the editing keys and the function keys. rxvt's
// F13-F20 (25~ to 34~) are its Shift+F3 to Shift+F10.
std::optional<Key> tilde_key(int n, Mods m) {
  switch (n) {
    case 1:
    case 7: return cursor_key(CursorKey::kHome, m);
    case 2: return cursor_key(CursorKey::kInsert, m);
    case 3: return cursor_key(CursorKey::kDelete, m);
    case 4:
    case 8: return cursor_key(CursorKey::kEnd, m);
    case 5: return cursor_key(CursorKey::kPageUp, m);
    case 6: return cursor_key(CursorKey::kPageDown, m);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return function_key(n - 10, m);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return function_key(n - 11, m);
    case 23:
    case 24: return function_key(n - 12, m);
    case 25:
    case 26: return function_key(n - 22, with_shift(m));
    case 28:
    case 29: return function_key(n - 23, with_shift(m));
    case 31:
    case 32:
    case 33:
    case 34: return function_key(n - 24, with_shift(m));
    default: return std::nullopt;  // 200~ and 201~ (paste markers) among them
  }
}

// A character with modifiers, as the fixterms (ESC [ code ; mods u) and
// xterm modifyOtherKeys (ESC [ 27 ; mods ; code ~) forms report it.
std::optional<Key> modified_character(int code, Mods m) {
  const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  switch (code) {
    case 13: return Key::character(m.ctrl ? 10 : 13);
    case 9: return m.shift ? Key::extended(scan::kShiftTab) : Key::character(9);
    case 8:
    case 127: return Key::character(8);
    case 27: return Key::character(27);
    default: break;
  }
  if (m.alt) {
    if (letter) return Key::extended(scan::alt_letter_scan(static_cast<char>(code)));
    return std::nullopt;
  }
  if (m.ctrl) {
    if (code == ' ' || code == '@' || code == '2') return Key::extended(scan::kCtrl2);
    if (code == '6') return Key::character(30);
    if (code == '-') return Key::character(31);
    if (letter || (code >= '[' && code <= '_'))
      return Key::character(static_cast<std::uint8_t>(code & 0x1f));
    return std::nullopt;
  }
  if (m.shift && code >= 'a' && code <= 'z')
    return Key::character(static_cast<std::uint8_t>(code - 32));
  if (code >= 32 && code < 127) return Key::character(static_cast<std::uint8_t>(code));
  if (code >= 128) return unicode_key(static_cast<char32_t>(code));
  return std::nullopt;
}

}  // namespace

std::optional<Key> unicode_key(char32_t code_point) {
  if (code_point < 128) return std::nullopt;
  const auto code = cp437_from_unicode(code_point);
  // Codes below 32 are keys here (Enter, Esc, Backspace ...): a typed
  // symbol that happens to share one must not act as that key.
  if (!code || *code < 32) return std::nullopt;
  return Key::character(*code);
}

std::optional<Key> csi_key(std::string_view params, char final_byte) {
  const auto p = parse_params(params);
  if (!p) return std::nullopt;
  const int first = param_at(*p, 0);
  if (const auto base = cursor_base(final_byte))
    return cursor_key(*base, mods_from_param(param_at(*p, 1)));
  const bool bare = params.empty();
  switch (final_byte) {
    // st outside the keypad transmit mode sends CSI P for Delete. No other
    // terminal sends F1 so: with a parameter (CSI 1 ; 5 P) it is F1.
    case 'P':
      if (bare) return cursor_key(CursorKey::kDelete, {});
      return function_key(1, mods_from_param(param_at(*p, 1)));
    case 'Q':
    case 'R':
    case 'S': return function_key(final_byte - 'P' + 1, mods_from_param(param_at(*p, 1)));
    // st's other editing forms outside that mode: Insert CSI 4 h (with
    // Shift CSI 4 l), Ctrl+End CSI J, Shift+Home CSI 2 J, Shift+End CSI K,
    // Shift+Delete CSI 2 K, Ctrl+Insert CSI L. Shift changes none of these
    // keys on the PC keyboard. (Its Ctrl+Delete, CSI M, is taken for the
    // mouse report it looks like; in that mode st sends CSI 3 ; 5 ~.)
    case 'h':
    case 'l':
      if (p->size() == 1 && first == 4) return cursor_key(CursorKey::kInsert, {});
      return std::nullopt;
    case 'J':
      if (bare) return cursor_key(CursorKey::kEnd, kCtrlOnly);
      if (params == "2") return cursor_key(CursorKey::kHome, {});
      return std::nullopt;
    case 'K':
      if (bare) return cursor_key(CursorKey::kEnd, {});
      if (params == "2") return cursor_key(CursorKey::kDelete, {});
      return std::nullopt;
    case 'L':
      if (bare) return cursor_key(CursorKey::kInsert, kCtrlOnly);
      return std::nullopt;
    case 'Z': return Key::extended(scan::kShiftTab);
    // rxvt: Shift with the arrows.
    case 'a': return cursor_key(CursorKey::kUp, {});
    case 'b': return cursor_key(CursorKey::kDown, {});
    case 'c': return cursor_key(CursorKey::kRight, {});
    case 'd': return cursor_key(CursorKey::kLeft, {});
    case '~':
      if (first == 27) return modified_character(param_at(*p, 2), mods_from_param(param_at(*p, 1)));
      return tilde_key(first, mods_from_param(param_at(*p, 1)));
    // rxvt: the modifier as the last byte instead of a parameter.
    case '$': return tilde_key(first, kShiftOnly);
    case '^': return tilde_key(first, kCtrlOnly);
    case '@': return tilde_key(first, Mods{.shift = true, .ctrl = true});
    case 'u': return modified_character(first, mods_from_param(param_at(*p, 1)));
    default: return std::nullopt;
  }
}

std::optional<Key> ss3_key(std::string_view params, char final_byte) {
  const auto p = parse_params(params);
  if (!p) return std::nullopt;
  // Some terminals put a modifier here: ESC O 5 A, ESC O 1 ; 2 P.
  const Mods m = mods_from_param(p->back());
  if (const auto base = cursor_base(final_byte)) return cursor_key(*base, m);
  if (final_byte >= 'P' && final_byte <= 'S') return function_key(final_byte - 'P' + 1, m);
  if (final_byte >= 'p' && final_byte <= 'y')
    return Key::character(static_cast<std::uint8_t>('0' + (final_byte - 'p')));
  switch (final_byte) {
    // rxvt: Ctrl with the arrows.
    case 'a': return cursor_key(CursorKey::kUp, kCtrlOnly);
    case 'b': return cursor_key(CursorKey::kDown, kCtrlOnly);
    case 'c': return cursor_key(CursorKey::kRight, kCtrlOnly);
    case 'd': return cursor_key(CursorKey::kLeft, kCtrlOnly);
    // The numeric keypad in application mode.
    case 'M': return Key::character(13);
    case 'j': return Key::character('*');
    case 'k': return Key::character('+');
    case 'l': return Key::character(',');
    case 'm': return Key::character('-');
    case 'n': return Key::character('.');
    case 'o': return Key::character('/');
    case 'X': return Key::character('=');
    default: return std::nullopt;
  }
}

std::optional<Key> linux_console_key(char final_byte) {
  if (final_byte >= 'A' && final_byte <= 'E') return function_key(final_byte - 'A' + 1, {});
  return std::nullopt;
}

}  // namespace addon::keyseq
