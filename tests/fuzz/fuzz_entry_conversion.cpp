// Typed entries of any content convert without crashing, and to the right
// values:
// - an accepted number is a finite single-precision value;
// - an entry of digits, blanks and at most one point is the decimal number
//   its digits and point spell with the blanks taken out, rounded once to
//   the nearest single-precision value ("Overflow" beyond the range);
// - blanks before or after any entry change neither the number nor the
//   fault; blanks before a text entry never change it, nor blanks after
//   one that is not an open quote;
// - an unquoted text without a comma is the entry without its outer
//   blanks; an accepted text is no longer than what was typed.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "entry/number_entry_conversion.h"
#include "entry/text_entry_conversion.h"

namespace {

bool same_number(const addon::NumberEntry& a, const addon::NumberEntry& b) {
  return a.fault == b.fault && std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

// The decimal number the digits and the point spell, correctly rounded to
// single precision by the C library; infinite when beyond the range.
float reference_value(const std::string& digits_and_point) {
  if (digits_and_point.find_first_of("0123456789") == std::string::npos) return 0.0f;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(digits_and_point.c_str(), &end);
  if (end != digits_and_point.c_str() + digits_and_point.size()) std::abort();
  return v;
}

void check_decimal_entry(const std::uint8_t* data, std::size_t size) {
  // Each byte becomes a digit, a blank or (the first time) a point.
  std::string typed;
  std::string squeezed;
  bool point = false;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned b = data[i] % 16u;
    char c = static_cast<char>('0' + b % 10u);
    if (b >= 10 && b < 14) c = ' ';
    if (b >= 14 && !point) {
      c = '.';
      point = true;
    }
    typed.push_back(c);
    if (c != ' ') squeezed.push_back(c);
  }
  const addon::NumberEntry got = addon::convert_number_entry(typed);
  const float want = reference_value(squeezed);
  if (std::isinf(want)) {
    if (got.fault != addon::EntryFault::kOverflow) std::abort();
    return;
  }
  if (got.fault != addon::EntryFault::kNone) std::abort();
  if (std::memcmp(&got.value, &want, sizeof want) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const addon::NumberEntry number = addon::convert_number_entry(typed);
  if (number.fault == addon::EntryFault::kNone && !std::isfinite(number.value)) std::abort();
  const std::string padded = "   " + std::string(typed) + "  ";
  if (!same_number(addon::convert_number_entry(padded), number)) std::abort();

  const addon::TextEntry text = addon::convert_text_entry(typed);
  if (text.fault == addon::EntryFault::kOverflow || text.fault == addon::EntryFault::kTypeMismatch)
    std::abort();
  if (text.value.size() > typed.size()) std::abort();
  const addon::TextEntry led = addon::convert_text_entry("  " + std::string(typed));
  if (led.fault != text.fault || led.value != text.value) std::abort();
  const std::size_t start = typed.find_first_not_of(' ');
  const bool open_quote = start != std::string_view::npos && typed[start] == '"' &&
                          typed.find('"', start + 1) == std::string_view::npos;
  if (!open_quote) {
    const addon::TextEntry trailed = addon::convert_text_entry(std::string(typed) + "  ");
    if (trailed.fault != text.fault || trailed.value != text.value) std::abort();
  }
  if (start != std::string_view::npos && typed[start] != '"' &&
      typed.find(',') == std::string_view::npos) {
    const std::size_t last = typed.find_last_not_of(' ');
    if (text.fault != addon::EntryFault::kNone) std::abort();
    if (text.value != typed.substr(start, last - start + 1)) std::abort();
  }

  check_decimal_entry(data, size);
  return 0;
}
