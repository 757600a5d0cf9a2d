// The sixteen PC text colours by name, and a text colour as the console
// takes it: one of them, steady or blinking.
#pragma once

namespace addon {

enum class PcColor {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kGrey = 7,  // the usual colour of text
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// A foreground colour number as set_color takes it: 0-15 steady, 16-31
// the same colours blinking.
class TextColor {
 public:
  // Not explicit: a PcColor serves wherever a TextColor is asked for.
  constexpr TextColor(PcColor color) : number_(static_cast<int>(color)) {}
  constexpr int number() const { return number_; }
  friend constexpr TextColor blinking(PcColor color);

 private:
  constexpr explicit TextColor(int number) : number_(number) {}
  int number_;
};

constexpr TextColor blinking(PcColor color) { return TextColor(static_cast<int>(color) + 16); }

}  // namespace addon
