// Framing of the terminal's byte stream: where a key's bytes begin and end.
// A sequence is held while it may still grow, and resolved once the
// terminal has been quiet for kEscTimeoutMs after its last byte, so a lone
// Esc becomes the Esc key while a sequence split across reads still
// decodes. Esc and a character is one Alt chord. What is no key is
// swallowed whole: the terminal's string answers (OSC, DCS, SOS, PM, APC)
// and mouse reports, introduced by Esc or by the 8-bit controls, raw or
// UTF-8 encoded. What a complete sequence means is in key_sequences.cpp;
// where a string answer ends, in string_sequences.cpp.
#include "keys/key_decoder.h"

#include <cstddef>

#include "keys/decoder_step.h"
#include "keys/key_sequences.h"
#include "keys/scan_codes.h"
#include "keys/string_sequences.h"

namespace addon {
namespace {

using namespace decoder_step;

bool is_param_or_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x3f; }
bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7e; }

Key plain_byte_key(std::uint8_t b) {
  if (b == 0) return Key::extended(scan::kCtrl2);
  if (b == 127) return Key::character(8);  // terminals send DEL for Backspace
  return Key::character(b);
}

// The 8-bit controls that open a sequence, and the byte after Esc that
// stands for each in the 7-bit form: CSI '[', SS3 'O', OSC ']', DCS 'P',
// SOS 'X', PM '^' and APC '_'. Terminals send them as raw bytes (in their
// 8-bit mode) or as UTF-8 characters (U+009B ...); neither is a typed
// character.
std::optional<char> seven_bit_form(std::uint8_t b) {
  switch (b) {
    case 0x9b: return '[';
    case 0x8f: return 'O';
    case 0x9d: return ']';
    case 0x90: return 'P';
    case 0x98: return 'X';
    case 0x9e: return '^';
    case 0x9f: return '_';
    default: return std::nullopt;
  }
}

// An 8-bit control at the head: the 7-bit byte it stands for and its own
// length (1 raw, 2 UTF-8 encoded).
struct Introducer {
  char form = 0;
  std::size_t length = 0;
};

std::optional<Introducer> eight_bit_introducer(std::string_view s, std::size_t at) {
  const std::uint8_t b = byte_at(s, at);
  if (const auto form = seven_bit_form(b)) return Introducer{*form, 1};
  if (b == kUtf8C1Lead && at + 1 < s.size()) {
    if (const auto form = seven_bit_form(byte_at(s, at + 1))) return Introducer{*form, 2};
  }
  return std::nullopt;
}

// CSI or SS3 parameters from `start`, then one final byte. rxvt ends some
// keys with '$', which is otherwise an intermediate byte: a '$' that a
// final byte follows is one (a mode report, CSI ? 2026 ; 2 $ y, is no key
// and is swallowed whole); a '$' that anything else follows ends rxvt's
// key. A '$' with nothing after it yet waits for the next byte or for a
// quiet spell (resolve_held).
Step parse_parameterised(std::string_view s, std::size_t start, bool csi) {
  for (std::size_t i = start; i < s.size(); ++i) {
    const std::uint8_t b = byte_at(s, i);
    if (csi && b == '$') {
      if (i + 1 >= s.size()) return incomplete();
      if (is_final(byte_at(s, i + 1))) return done(i + 2);
    }
    if (is_final(b) || (csi && b == '$')) {
      const std::string_view params = s.substr(start, i - start);
      const char final_byte = static_cast<char>(b);
      return done(i + 1,
                  csi ? keyseq::csi_key(params, final_byte) : keyseq::ss3_key(params, final_byte));
    }
    if (!is_param_or_intermediate(b)) return done(i);  // malformed: drop what came so far
    if (i + 1 >= kMaxSequenceLength) return Step{Outcome::kOverlong, i + 1, std::nullopt};
  }
  return incomplete();
}

bool is_two_byte_lead(std::uint8_t b) { return b >= 0xc2 && b <= 0xdf; }

// The three items of an X10 mouse report (button, column, row, each 32
// more than its value) after ESC [ M. Each is one byte of any value, or in
// the UTF-8 extended encoding a two-byte character (values from 96 to
// 2015). A raw byte that could start such a character and is followed by
// one that could continue it is read as the character: windows of 96
// columns and more are common, raw coordinates of 162 and more with a
// second of 96 and more are not.
Step parse_x10_mouse(std::string_view s, std::size_t at) {
  for (int item = 0; item < 3; ++item) {
    if (at >= s.size()) return incomplete();
    if (is_two_byte_lead(byte_at(s, at))) {
      if (at + 1 >= s.size()) return incomplete();
      if (is_continuation(byte_at(s, at + 1))) {
        at += 2;
        continue;
      }
    }
    ++at;
  }
  return done(at);
}

// After CSI: the Linux console's F1-F5 (CSI [ A ...), a mouse report, or
// a parameterised sequence. Mouse reports in the SGR (CSI < ... M / m)
// and urxvt (CSI b ; x ; y M) forms mean no key and decode to none.
Step parse_csi(std::string_view s, std::size_t start) {
  if (start >= s.size()) return incomplete();
  if (s[start] == '[') {
    if (start + 1 >= s.size()) return incomplete();
    if (!is_final(byte_at(s, start + 1))) return done(start + 1);
    return done(start + 2, keyseq::linux_console_key(s[start + 1]));
  }
  if (s[start] == 'M') return parse_x10_mouse(s, start + 1);
  return parse_parameterised(s, start, true);
}

// A sequence opened by `form` (the 7-bit byte after Esc, or what an 8-bit
// control stands for), its content starting at `start`.
Step parse_introduced(std::string_view s, char form, std::size_t start) {
  if (form == '[') return parse_csi(s, start);
  if (start >= s.size()) return incomplete();
  if (form == 'O') return parse_parameterised(s, start, false);
  return parse_string(s, form, start);
}

Step parse_utf8(std::string_view s);

Step parse_escape(std::string_view s) {
  if (s.size() < 2) return incomplete();
  const std::uint8_t c = byte_at(s, 1);
  // Alone, Esc and one of these is Alt with that key (resolve_held).
  if (c == '[' || c == 'O' || opens_string(c)) return parse_introduced(s, static_cast<char>(c), 2);
  // Another Esc, or an 8-bit control: the first one was the Esc key.
  if (c == static_cast<std::uint8_t>(kEsc) || seven_bit_form(c)) return done(1, Key::character(27));
  if (c == kUtf8C1Lead) {
    if (s.size() < 3) return incomplete();
    if (seven_bit_form(byte_at(s, 2))) return done(1, Key::character(27));
  }
  // Esc and a typed character are one Alt chord, never Esc and then the
  // character: Alt with a letter is that letter's key, any other chord a
  // key that no editing command uses.
  if (c >= 0x80) {
    const Step character = parse_utf8(s.substr(1));
    if (character.outcome == Outcome::kIncomplete) return incomplete();
    return done(1 + character.length, Key::extended(scan::kAltOther));
  }
  return done(2, Key::extended(scan::alt_chord_scan(c)));
}

// One UTF-8 character. A character cut short by a byte that cannot
// continue it is dropped up to that byte. A malformed one (overlong, a
// surrogate, above U+10FFFF, a lead byte no character has) is dropped
// with the continuation bytes after it, up to the length its lead byte
// gives: they are part of it, not 8-bit controls of their own.
Step parse_utf8(std::string_view s) {
  const std::uint8_t lead = byte_at(s, 0);
  std::size_t need = 1;
  bool valid = true;
  char32_t cp = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    need = 2, cp = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    need = 3, cp = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    need = 4, cp = lead & 0x07u;
  } else if (lead == 0xc0 || lead == 0xc1) {
    need = 2, valid = false;
  } else if (lead >= 0xf5 && lead <= 0xf7) {
    need = 4, valid = false;
  }
  for (std::size_t i = 1; i < need; ++i) {
    if (i >= s.size()) return incomplete();
    const std::uint8_t b = byte_at(s, i);
    if (!is_continuation(b)) return done(i);
    if (valid && i == 1) {
      // No overlong forms, no surrogates, nothing above U+10FFFF.
      if (lead == 0xe0) valid = b >= 0xa0;
      if (lead == 0xed) valid = b <= 0x9f;
      if (lead == 0xf0) valid = b >= 0x90;
      if (lead == 0xf4) valid = b <= 0x8f;
    }
    cp = (cp << 6) | (b & 0x3fu);
  }
  if (!valid || need == 1) return done(need);
  return done(need, keyseq::unicode_key(cp));
}

Step parse_head(std::string_view s) {
  const std::uint8_t b = byte_at(s, 0);
  if (b == static_cast<std::uint8_t>(kEsc)) return parse_escape(s);
  if (b < 0x80) return done(1, plain_byte_key(b));
  if (b == kUtf8C1Lead && s.size() < 2) return incomplete();
  if (const auto intro = eight_bit_introducer(s, 0))
    return parse_introduced(s, intro->form, intro->length);
  return parse_utf8(s);
}

// Input that is not UTF-8: a byte from 160 up is one character, alone or
// after Esc (an Alt chord). The bytes 128 to 159 are the 8-bit controls,
// no characters: CSI, SS3 and the string introducers open what their
// 7-bit forms open (a mouse report or a terminal's answer sent with 8-bit
// controls gives no key), the others are dropped. Everything else as in
// UTF-8 input.
Step parse_head_single_bytes(std::string_view s) {
  const std::uint8_t b = byte_at(s, 0);
  if (b >= 0xa0) return done(1, keyseq::unicode_key(b));
  if (b >= 0x80) {
    if (const auto form = seven_bit_form(b)) return parse_introduced(s, *form, 1);
    return done(1);
  }
  if (b == static_cast<std::uint8_t>(kEsc) && s.size() > 1 && byte_at(s, 1) >= 0xa0)
    return done(2, Key::extended(scan::kAltOther));
  return parse_head(s);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
  if (bytes.empty()) return;
  if (now_ms - pending_since_ >= kEscTimeoutMs) {
    // The terminal was quiet long enough: what was held stood alone.
    resolve_held();
    discarding_ = false;
    discarding_string_ = false;
  }
  pending_.append(bytes);
  pending_since_ = now_ms;
  decode_pending();
}

std::optional<Key> KeyDecoder::next(std::int64_t now_ms) {
  if (ready_.empty() && !pending_.empty() && now_ms - pending_since_ >= kEscTimeoutMs)
    resolve_held();
  if (ready_.empty()) return std::nullopt;
  const Key key = ready_.front();
  ready_.pop_front();
  return key;
}

int KeyDecoder::ms_until_timeout(std::int64_t now_ms) const {
  if (pending_.empty()) return -1;
  const std::int64_t left = pending_since_ + kEscTimeoutMs - now_ms;
  if (left <= 0) return 0;
  return static_cast<int>(left);
}

std::optional<std::string> KeyDecoder::next_answer() {
  if (answers_.empty()) return std::nullopt;
  std::string answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

void KeyDecoder::clear() {
  pending_.clear();
  ready_.clear();
  discarding_ = false;
  discarding_string_ = false;
}

void KeyDecoder::decode_pending() {
  const std::string_view s = pending_;
  std::size_t at = 0;
  while (at < s.size()) {
    if (discarding_string_) {
      const auto step = string_step(s, at);
      if (!step) break;  // perhaps the start of a terminator
      if (step->ends) discarding_string_ = false;
      at += step->length;
      continue;
    }
    if (discarding_) {
      const std::uint8_t b = byte_at(s, at);
      if (is_param_or_intermediate(b)) {
        ++at;
        continue;
      }
      discarding_ = false;
      if (is_final(b)) ++at;  // the end of the overlong sequence
      continue;
    }
    const Step step = utf8_ ? parse_head(s.substr(at)) : parse_head_single_bytes(s.substr(at));
    if (step.outcome == Outcome::kIncomplete) break;
    if (step.outcome == Outcome::kOverlong) discarding_ = true;
    if (step.outcome == Outcome::kOverlongString) discarding_string_ = true;
    if (step.key) {
      // A terminal whose keypad Enter is a line feed sends nothing else as
      // one: a lone LF is that Enter.
      const bool keypad_enter = lf_is_enter_ && step.length == 1 && s[at] == '\n';
      ready_.push_back(keypad_enter ? Key::character(13) : *step.key);
    }
    if (step.string_form != 0 && answers_.size() < kMaxAnswersHeld) {
      std::string answer(1, step.string_form);
      answer.append(s.substr(at + step.content_start, step.content_end - step.content_start));
      answers_.push_back(std::move(answer));
    }
    at += step.length;
  }
  pending_.erase(0, at);
}

// Held bytes after a quiet spell: a lone Esc is the Esc key; Esc and one
// byte that could have opened a sequence (O, [, P, ] ...) is Alt with that
// key; the start of a longer sequence, of a string that never ended or of
// a UTF-8 character is dropped.
void KeyDecoder::resolve_held() {
  // A CSI that ends in '$' after a quiet spell is rxvt's key: decoded as if
  // a byte that ends no sequence followed (CAN, which it leaves unread).
  if (pending_.size() > 2 && pending_.back() == '$') {
    const std::string closed = pending_ + '\x18';
    const Step step = utf8_ ? parse_head(closed) : parse_head_single_bytes(closed);
    if (step.outcome == Outcome::kDone && step.length == pending_.size() && step.key) {
      ready_.push_back(*step.key);
      pending_.clear();
      return;
    }
  }
  if (pending_ == "\x1b") {
    ready_.push_back(Key::character(27));
  } else if (pending_.size() == 2 && pending_[0] == kEsc) {
    ready_.push_back(Key::extended(scan::alt_chord_scan(static_cast<std::uint8_t>(pending_[1]))));
  }
  pending_.clear();
}

}  // namespace addon
