// The terminal's answers about its cursor read: a style of 0 to 6, a
// colour given as a short printable name or value.
#include "screen/cursor_answers.h"

#include <algorithm>

namespace addon {

void CursorAnswers::take(std::string_view answer) {
  constexpr std::string_view kStyleAnswer = "P1$r";
  constexpr std::string_view kColourAnswer = "]12;";
  if (answer.starts_with(kStyleAnswer) && answer.ends_with(" q")) {
    const std::string_view style =
        answer.substr(kStyleAnswer.size(), answer.size() - kStyleAnswer.size() - 2);
    if (style_asked_ && style.size() == 1 && style[0] >= '0' && style[0] <= '6')
      style_ = style[0] - '0';
    return;
  }
  if (!answer.starts_with(kColourAnswer) || !colour_asked_) return;
  // A colour's name or value ("rgb:ffff/ffff/ffff", "#c0c0c0"):
  // printable, short, and no question of its own.
  const std::string_view colour = answer.substr(kColourAnswer.size());
  const bool printable =
      std::all_of(colour.begin(), colour.end(), [](char c) { return c > ' ' && c < '\x7f'; });
  if (colour.empty() || colour.size() > 64 || !printable || colour == "?") return;
  colour_ = colour;
}

}  // namespace addon
