/*
 * Turns a float into printed text, either as an item of free width or as a field of three columns.
 * The item is built from the digits of the magnitude plus a sign place and a closing blank. The
 * field rounds first and borrows the item's text only from 1e7 up.
 */
#include "entry/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace addon {

namespace {

// Digits of a number without its sign, as the number item shows them.
std::string magnitude_digits(float magnitude) {
  // NaN and infinity fail this test, so the cast to long gets only values it can hold.
  if (magnitude < 1e7f && magnitude == std::floor(magnitude)) {
    return std::to_string(static_cast<long>(magnitude));
  }
  if (!std::isfinite(magnitude)) return std::isnan(magnitude) ? "NAN" : "INF";
  std::array<char, 32> buffer{};
  std::string text;
  // The first precision that reads back equal wins: 0.1 stops at one digit, while 12345678 never
  // matches and keeps seven.
  for (int precision = 1; precision <= 7; ++precision) {
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                         std::chars_format::general, precision);
    if (ec != std::errc{}) break;
    text.assign(buffer.data(), end);
    float back = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back == magnitude) break;
  }
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

}  // namespace

std::string number_item_text(float value) {
  // Negative zero gets a blank sign place, giving " 0 ".
  const bool negative = std::signbit(value) && value != 0.0f;
  std::string item(1, negative ? '-' : ' ');
  item.append(magnitude_digits(std::fabs(value)));
  item.push_back(' ');
  return item;
}

std::string number_field_text(float value) {
  const double rounded = std::round(static_cast<double>(value));
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e7) {
    std::string item = number_item_text(static_cast<float>(rounded));
    item.pop_back();  // the trailing blank
    if (item.front() == ' ') item.erase(0, 1);
    item.insert(item.begin(), '%');
    return item;
  }
  const long whole = static_cast<long>(rounded);
  std::string digits = std::to_string(whole == 0 ? 0L : whole);
  // The sign takes a column: -12 fits, but -123 becomes "%-123".
  if (digits.size() <= 3) return std::string(3 - digits.size(), ' ') + digits;
  digits.insert(digits.begin(), '%');
  return digits;
}

}  // namespace addon
