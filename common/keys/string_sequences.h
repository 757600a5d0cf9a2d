// The framing of the string sequences a terminal sends as answers (OSC,
// DCS, SOS, PM, APC): where one ends, whatever its content, so that the
// key decoder swallows it whole and keeps the answer it carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "keys/decoder_step.h"

namespace addon::decoder_step {

// The bytes that open a string sequence: OSC (]), DCS (P), SOS (X), PM (^)
// and APC (_). Terminals send them as answers to queries (a colour, a
// setting), never for a key.
bool opens_string(std::uint8_t b);

// One step through a string sequence at byte i: a terminator (BEL, ESC \,
// ST raw or UTF-8 encoded) ends it; anything else is content, a UTF-8
// character whole, so that a character whose last byte has ST's value
// does not end it. Empty when the bytes so far cannot tell.
struct StringStep {
  bool ends = false;
  std::size_t length = 0;
};

std::optional<StringStep> string_step(std::string_view s, std::size_t i);

// A string sequence whose content starts at `start`: everything up to its
// terminator is consumed and gives no key, only the answer it carries. One
// that runs past the cap is dropped, with the rest of it as it comes.
Step parse_string(std::string_view s, char form, std::size_t start);

}  // namespace addon::decoder_step
