// Where a terminal's string answer ends: string_sequences.h.
#include "keys/string_sequences.h"

namespace addon::decoder_step {

bool opens_string(std::uint8_t b) {
  return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

std::optional<StringStep> string_step(std::string_view s, std::size_t i) {
  const std::uint8_t b = byte_at(s, i);
  if (b == 7 || b == kStringTerminator) return StringStep{true, 1};
  if (b == static_cast<std::uint8_t>(kEsc)) {
    // A last Esc may be half of ESC \, so the next byte has to come first.
    if (i + 1 >= s.size()) return std::nullopt;
    return StringStep{s[i + 1] == '\\', s[i + 1] == '\\' ? 2u : 1u};
  }
  std::size_t need = 1;
  if (b >= 0xc2 && b <= 0xdf) need = 2;
  if (b >= 0xe0 && b <= 0xef) need = 3;
  if (b >= 0xf0 && b <= 0xf4) need = 4;
  std::size_t length = 1;
  while (length < need) {
    if (i + length >= s.size()) return std::nullopt;
    const std::uint8_t next = byte_at(s, i + length);
    // A character cut short stops before the byte that breaks it, so a BEL or Esc there still ends
    // the string.
    if (!is_continuation(next)) break;
    if (b == kUtf8C1Lead && next == kStringTerminator) return StringStep{true, 2};
    ++length;
  }
  return StringStep{false, length};
}

Step parse_string(std::string_view s, char form, std::size_t start) {
  std::size_t i = start;
  while (i < s.size()) {
    const auto step = string_step(s, i);
    if (!step) return incomplete();
    // Taken before the step, so the terminator stays out of the content: in ESC ] x BEL with start
    // 2, content_end is 3 and 4 bytes are consumed.
    const std::size_t content_end = i;
    i += step->length;
    if (step->ends) {
      Step whole = done(i);
      whole.string_form = form;
      whole.content_start = start;
      whole.content_end = content_end;
      return whole;
    }
    // Checked after the terminator, so a string that ends right at the cap is still kept.
    if (i >= kMaxStringLength) return Step{Outcome::kOverlongString, i, std::nullopt};
  }
  return incomplete();
}

}  // namespace addon::decoder_step
