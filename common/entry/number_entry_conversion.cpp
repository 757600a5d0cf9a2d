// A typed entry as a single-precision number: a decimal number (blanks
// inside it are skipped), or a hexadecimal or octal one taken as a signed
// 16-bit value, then an optional type mark right after the number, then
// nothing but blanks.
#include "entry/number_entry_conversion.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace addon {
namespace {

// Beyond these powers of ten a value is surely too large, or surely zero
// once it is made single precision; the digits need not be read exactly.
constexpr long kSurelyTooLarge = 40;
constexpr long kSurelyZero = -60;
constexpr long kExponentCap = 1'000'000;

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool at_end() const { return i_ >= s_.size(); }
  char peek() const { return at_end() ? '\0' : s_[i_]; }
  void advance() { ++i_; }
  void skip_blanks() {
    while (peek() == ' ') advance();
  }
  bool take(char upper) {
    const char c = peek();
    if (c != upper && c != static_cast<char>(upper - 'A' + 'a')) return false;
    advance();
    return true;
  }
  bool take_sign() {  // true for a minus
    const char c = peek();
    if (c != '+' && c != '-') return false;
    advance();
    return c == '-';
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

struct Number {
  double value = 0.0;
  bool not_whole_form = false;  // decimal point or exponent written
  bool too_large = false;
  bool malformed = false;  // an exponent mark with no digits after it
};

int digit_value(char c, unsigned base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  return d < static_cast<int>(base) ? d : -1;
}

// After the '&': H for hexadecimal, O or nothing for octal. A blank ends
// the digits. Up to FFFF the value is a signed 16-bit number; above it the
// entry cannot be held.
Number read_based(Reader& in) {
  unsigned base = 8;
  if (in.take('H')) {
    base = 16;
  } else {
    in.take('O');
  }
  std::uint32_t v = 0;
  Number n;
  for (int d = digit_value(in.peek(), base); d >= 0; d = digit_value(in.peek(), base)) {
    in.advance();
    v = v * base + static_cast<std::uint32_t>(d);
    if (v > 0xffff) {
      n.too_large = true;
      v = 0xffff;  // keeps reading the digits without wrapping
    }
  }
  n.value = v >= 0x8000 ? static_cast<double>(v) - 65536.0 : static_cast<double>(v);
  return n;
}

// Significant digits and the power of ten that the first of them stands
// for, made into a double. Values far outside single precision are judged
// from the power alone.
Number evaluate_decimal(const std::string& digits, long frac_digits, long exponent, bool negative) {
  Number n;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return n;  // no digits, or only zeros
  const std::string significant = digits.substr(first);
  const long count = static_cast<long>(significant.size());
  const long magnitude = count - frac_digits + exponent;  // value = 0.ddd x 10^magnitude
  if (magnitude > kSurelyTooLarge) {
    n.too_large = true;
    return n;
  }
  if (magnitude < kSurelyZero) return n;
  const std::string text = significant + "e" + std::to_string(magnitude - count);
  // Straight to single precision: rounding through a double first could
  // land on a halfway point between two floats that the digits lie beyond.
  float v = 0.0F;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range of floats, or below its smallest value.
    if (magnitude > 0) n.too_large = true;
    return n;
  }
  n.value = negative ? -static_cast<double>(v) : static_cast<double>(v);
  return n;
}

Number read_decimal(Reader& in) {
  const bool negative = in.take_sign();
  std::string digits;
  long frac_digits = 0;
  bool point = false;
  for (;;) {
    in.skip_blanks();
    const char c = in.peek();
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      if (point) ++frac_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    in.advance();
  }
  long exponent = 0;
  bool has_exponent = false;
  int exponent_digits = 0;
  if (!digits.empty() && (in.take('E') || in.take('D'))) {
    has_exponent = true;
    in.skip_blanks();
    const bool exp_negative = in.take_sign();
    for (;;) {
      in.skip_blanks();
      const char c = in.peek();
      if (c < '0' || c > '9') break;
      in.advance();
      ++exponent_digits;
      if (exponent < kExponentCap) exponent = exponent * 10 + (c - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  Number n = evaluate_decimal(digits, frac_digits, exponent, negative);
  n.not_whole_form = point || has_exponent;
  // An exponent is its mark, an optional sign and at least one digit.
  n.malformed = has_exponent && exponent_digits == 0;
  return n;
}

}  // namespace

NumberEntry convert_number_entry(std::string_view typed) {
  Reader in(typed);
  in.skip_blanks();
  Number n;
  if (in.peek() == '&') {
    in.advance();
    n = read_based(in);
  } else {
    n = read_decimal(in);  // it has skipped the blanks after it
  }
  if (n.malformed) return {EntryFault::kRedoFromStart, 0.0f};
  // The type mark stands right after the number: a blank has already ended
  // a hexadecimal or octal number, so a mark after it is text after it.
  const char mark = in.peek();
  const bool has_mark = mark == '!' || mark == '#' || mark == '%' || mark == '&';
  if (has_mark) in.advance();
  in.skip_blanks();
  if (!in.at_end()) return {EntryFault::kRedoFromStart, 0.0f};
  // % and & mark whole numbers; % a 16-bit one.
  if (mark == '%' || mark == '&') {
    if (n.not_whole_form) return {EntryFault::kTypeMismatch, 0.0f};
    if (mark == '%' && (n.too_large || n.value < -32768.0 || n.value > 32767.0)) {
      return {EntryFault::kTypeMismatch, 0.0f};
    }
  }
  if (n.too_large) return {EntryFault::kOverflow, 0.0f};
  const auto value = static_cast<float>(n.value);
  return {EntryFault::kNone, value == 0.0f ? 0.0f : value};
}

}  // namespace addon
