// Turns the bytes a terminal sends into PC key presses: escape sequences of
// the common terminals (xterm, VT220, rxvt, st, the Linux console), UTF-8
// typed characters (to code page 437 where it has them), and a lone Esc
// once no further byte has followed it for a short while. Mouse reports
// and the terminal's answers give no key.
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
  // Forgets everything held.
  void clear();
  // Whether the terminal sends UTF-8 (the default). When it does not, every
  // byte above 127 is one character of its own (taken as Latin-1).
  void set_utf8_input(bool utf8) { utf8_ = utf8; }

 private:
  void decode_pending();
  void resolve_held();

  std::string pending_;
  // When the last byte arrived: held bytes resolve kEscTimeoutMs after it.
  std::int64_t pending_since_ = 0;
  std::deque<Key> ready_;
  bool utf8_ = true;
  // Dropping the rest of a sequence that ran on too long.
  bool discarding_ = false;
  // Dropping the rest of a string sequence past its length cap, up to its
  // terminator or the next quiet spell.
  bool discarding_string_ = false;
};

}  // namespace addon
