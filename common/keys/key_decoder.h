// Turns the bytes a terminal sends into PC key presses: escape sequences of
// the common terminals (xterm, VT220, rxvt, st, the Linux console), UTF-8
// typed characters (to code page 437 where it has them), and a lone Esc
// once no further byte has followed it for a short while. Mouse reports
// and the terminal's answers give no key; the answers in string sequences
// (OSC, DCS ...) are kept apart for whoever asked.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "keys/key.h"

namespace addon {

// Long enough that the bytes of one key may arrive 50 ms apart over a
// loaded link and still decode as that key; short enough that a lone Esc
// acts within 100 ms.
inline constexpr int kEscTimeoutMs = 75;

class KeyDecoder {
 public:
  // Terminal bytes, as they arrive; a sequence may be split across feeds.
  void feed(std::string_view bytes, std::int64_t now_ms);
  // The next complete key press, if any. Bytes that could still be the
  // start of a sequence are held until kEscTimeoutMs after they arrived.
  std::optional<Key> next(std::int64_t now_ms);
  // Milliseconds until held bytes resolve on their own; -1 when none held.
  int ms_until_timeout(std::int64_t now_ms) const;
  // The next answer the terminal sent in a string sequence, as its opening
  // byte in the 7-bit form and its content: "]12;rgb:0000/0000/0000" for
  // ESC ] 12 ; rgb:0000/0000/0000 BEL, "P1$r2 q" for a DECRQSS answer.
  std::optional<std::string> next_answer();
  // Forgets every key and every byte held; answers already whole stay,
  // since they were never typed.
  void clear();
  // Whether the terminal sends UTF-8 (the default). When it does not, every
  // byte above 127 is one character of its own (taken as Latin-1).
  void set_utf8_input(bool utf8) { utf8_ = utf8; }
  // Whether a line feed byte is the Enter key (a terminal whose keypad
  // Enter sends one); otherwise it is Ctrl+J.
  void set_lf_is_enter(bool lf_is_enter) { lf_is_enter_ = lf_is_enter; }

 private:
  void decode_pending();
  void resolve_held();

  std::string pending_;
  // When the last byte arrived: held bytes resolve kEscTimeoutMs after it.
  std::int64_t pending_since_ = 0;
  std::deque<Key> ready_;
  // Answers are few (one per question asked); a terminal that sends more
  // unasked has the rest dropped.
  static constexpr std::size_t kMaxAnswersHeld = 16;
  std::deque<std::string> answers_;
  bool utf8_ = true;
  bool lf_is_enter_ = false;
  // Dropping the rest of a sequence that ran on too long.
  bool discarding_ = false;
  // Dropping the rest of a string sequence past its length cap, up to its
  // terminator or the next quiet spell.
  bool discarding_string_ = false;
};

}  // namespace addon
