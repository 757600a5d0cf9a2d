// What the key decoder's framing steps give: how many bytes a sequence
// took, and the key or the string answer it was. Shared by the decoder
// (key_decoder.cpp) and the framing of string sequences
// (string_sequences.cpp); no part of the decoder's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "keys/key.h"

namespace addon::decoder_step {

inline constexpr char kEsc = '\x1b';
// Terminals send sequences of a dozen bytes at most; anything longer than
// this is garbage and is dropped, with the rest of it as it comes.
inline constexpr std::size_t kMaxSequenceLength = 32;
// Answers in string sequences (a colour, a setting, a terminal's name) are
// short; past this the rest is dropped until its terminator.
inline constexpr std::size_t kMaxStringLength = 512;

enum class Outcome { kDone, kIncomplete, kOverlong, kOverlongString };

struct Step {
  Outcome outcome = Outcome::kDone;
  std::size_t length = 0;  // bytes consumed (kDone, kOverlong)
  std::optional<Key> key;  // what they were; nothing for swallowed bytes
  // A whole string sequence: its opening byte in the 7-bit form (']', 'P'
  // ...) and where its content lies, between the introducer and the
  // terminator.
  char string_form = 0;
  std::size_t content_start = 0;
  std::size_t content_end = 0;
};

inline Step done(std::size_t length, std::optional<Key> key = std::nullopt) {
  return Step{Outcome::kDone, length, key};
}
inline Step incomplete() { return Step{Outcome::kIncomplete, 0, std::nullopt}; }

inline std::uint8_t byte_at(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}
inline bool is_continuation(std::uint8_t b) { return (b & 0xc0) == 0x80; }

inline constexpr std::uint8_t kUtf8C1Lead = 0xc2;  // U+0080-U+00BF: C2 and one byte
inline constexpr std::uint8_t kStringTerminator = 0x9c;

}  // namespace addon::decoder_step
