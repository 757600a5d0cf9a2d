// Framing of the terminal's byte stream: where a key's bytes begin and end.
// A sequence is held while it may still grow, and resolved once the
// terminal has been quiet for kEscTimeoutMs after its last byte, so a lone
// Esc becomes the Esc key while a sequence split across reads still
// decodes. Esc and a character is one Alt chord; the terminal's string
// answers (OSC, DCS, SOS, PM, APC) are swallowed whole. What a complete sequence means is in
// key_sequences.cpp.
#include "keys/key_decoder.h"

#include <cstddef>

#include "keys/key_sequences.h"
#include "keys/scan_codes.h"

namespace addon {
namespace {

constexpr char kEsc = '\x1b';
// Terminals send sequences of a dozen bytes at most; anything longer than
// this is garbage and is dropped, with the rest of it as it comes.
constexpr std::size_t kMaxSequenceLength = 32;
// Answers in string sequences (a colour, a setting, a terminal's name) are
// short; past this the rest is dropped until its terminator.
constexpr std::size_t kMaxStringLength = 512;

enum class Outcome { kDone, kIncomplete, kOverlong, kOverlongString };

struct Step {
  Outcome outcome = Outcome::kDone;
  std::size_t length = 0;  // bytes consumed (kDone, kOverlong)
  std::optional<Key> key;  // what they were; nothing for swallowed bytes
};

Step done(std::size_t length, std::optional<Key> key = std::nullopt) {
  return Step{Outcome::kDone, length, key};
}
Step incomplete() { return Step{Outcome::kIncomplete, 0, std::nullopt}; }

std::uint8_t byte_at(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

bool is_param_or_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x3f; }
bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7e; }

Key plain_byte_key(std::uint8_t b) {
  if (b == 0) return Key::extended(scan::kCtrl2);
  if (b == 127) return Key::character(8);  // terminals send DEL for Backspace
  return Key::character(b);
}

// ESC [ ... or ESC O ...: parameter bytes, then one final byte. rxvt ends
// some with '$', which is otherwise an intermediate byte; no key sequence
// uses intermediates, so '$' is taken as final.
Step parse_parameterised(std::string_view s, bool csi) {
  for (std::size_t i = 2; i < s.size(); ++i) {
    const std::uint8_t b = byte_at(s, i);
    if (is_final(b) || (csi && b == '$')) {
      const std::string_view params = s.substr(2, i - 2);
      const char final_byte = static_cast<char>(b);
      return done(i + 1,
                  csi ? keyseq::csi_key(params, final_byte) : keyseq::ss3_key(params, final_byte));
    }
    if (!is_param_or_intermediate(b)) return done(i);  // malformed: drop what came so far
    if (i + 1 >= kMaxSequenceLength) return Step{Outcome::kOverlong, i + 1, std::nullopt};
  }
  return incomplete();
}

// The bytes after Esc that open a string sequence: OSC (]), DCS (P), SOS
// (X), PM (^) and APC (_). Terminals send them as answers to queries (a
// colour, a setting), never for a key.
bool opens_string(std::uint8_t b) {
  return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

// A string sequence from its Esc: everything up to BEL or ESC \ is
// consumed and gives no key. One that runs past the cap is dropped, with
// the rest of it as it comes.
Step parse_string(std::string_view s) {
  for (std::size_t i = 2; i < s.size(); ++i) {
    const std::uint8_t b = byte_at(s, i);
    if (b == 7) return done(i + 1);
    if (b == static_cast<std::uint8_t>(kEsc)) {
      if (i + 1 >= s.size()) return incomplete();
      if (s[i + 1] == '\\') return done(i + 2);
    }
    if (i + 1 >= kMaxStringLength) return Step{Outcome::kOverlongString, i + 1, std::nullopt};
  }
  return incomplete();
}

Step parse_utf8(std::string_view s);

Step parse_escape(std::string_view s) {
  if (s.size() < 2) return incomplete();
  const std::uint8_t c = byte_at(s, 1);
  if (c == '[') {
    if (s.size() < 3) return incomplete();
    if (s[2] == '[') {  // the Linux console's F1-F5
      if (s.size() < 4) return incomplete();
      if (!is_final(byte_at(s, 3))) return done(3);
      return done(4, keyseq::linux_console_key(s[3]));
    }
    return parse_parameterised(s, true);
  }
  if (c == 'O') {
    if (s.size() < 3) return incomplete();
    return parse_parameterised(s, false);
  }
  if (opens_string(c)) {
    if (s.size() < 3) return incomplete();  // alone it is Alt with that key
    return parse_string(s);
  }
  // Another Esc: the first one was the Esc key.
  if (c == static_cast<std::uint8_t>(kEsc)) return done(1, Key::character(27));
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

bool is_continuation(std::uint8_t b) { return (b & 0xc0) == 0x80; }

// One UTF-8 character. An invalid lead byte is dropped alone; a character
// cut short by a byte that cannot continue it is dropped up to that byte.
Step parse_utf8(std::string_view s) {
  const std::uint8_t lead = byte_at(s, 0);
  std::size_t need = 0;
  char32_t cp = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    need = 2, cp = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    need = 3, cp = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    need = 4, cp = lead & 0x07u;
  } else {
    return done(1);
  }
  for (std::size_t i = 1; i < need; ++i) {
    if (i >= s.size()) return incomplete();
    const std::uint8_t b = byte_at(s, i);
    bool ok = is_continuation(b);
    if (ok && i == 1) {
      // No overlong forms, no surrogates, nothing above U+10FFFF.
      if (lead == 0xe0) ok = b >= 0xa0;
      if (lead == 0xed) ok = b <= 0x9f;
      if (lead == 0xf0) ok = b >= 0x90;
      if (lead == 0xf4) ok = b <= 0x8f;
    }
    if (!ok) return done(i);
    cp = (cp << 6) | (b & 0x3fu);
  }
  return done(need, keyseq::unicode_key(cp));
}

Step parse_head(std::string_view s) {
  const std::uint8_t b = byte_at(s, 0);
  if (b == static_cast<std::uint8_t>(kEsc)) return parse_escape(s);
  if (b >= 0x80) return parse_utf8(s);
  return done(1, plain_byte_key(b));
}

// Input that is not UTF-8: a byte above 127 is one character, alone or
// after Esc (an Alt chord); everything else as in UTF-8 input.
Step parse_head_single_bytes(std::string_view s) {
  const std::uint8_t b = byte_at(s, 0);
  if (b >= 0x80) return done(1, keyseq::unicode_key(b));
  if (b == static_cast<std::uint8_t>(kEsc) && s.size() > 1 && byte_at(s, 1) >= 0x80)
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
      const std::uint8_t b = byte_at(s, at);
      if (b == 7) {
        discarding_string_ = false;
        ++at;
        continue;
      }
      if (b == static_cast<std::uint8_t>(kEsc)) {
        if (at + 1 >= s.size()) break;  // perhaps the first byte of ESC \ .
        if (s[at + 1] == '\\') {
          discarding_string_ = false;
          at += 2;
          continue;
        }
      }
      ++at;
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
    if (step.key) ready_.push_back(*step.key);
    at += step.length;
  }
  pending_.erase(0, at);
}

// Held bytes after a quiet spell: a lone Esc is the Esc key; Esc and one
// byte that could have opened a sequence (O, [, P, ] ...) is Alt with that
// key; the start of a longer sequence, of a string that never ended or of
// a UTF-8 character is dropped.
void KeyDecoder::resolve_held() {
  if (pending_ == "\x1b") {
    ready_.push_back(Key::character(27));
  } else if (pending_.size() == 2 && pending_[0] == kEsc) {
    ready_.push_back(Key::extended(scan::alt_chord_scan(static_cast<std::uint8_t>(pending_[1]))));
  }
  pending_.clear();
}

}  // namespace addon
