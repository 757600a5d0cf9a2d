// What the terminal says of its own cursor when asked: the style
// (DCS 1 $ r n SP q) and the colour (OSC 12 ; colour). Each is asked for
// once, just before the program first changes it, and what was answered
// is what the give-back sets again. An answer to a question not asked is
// taken as none.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace addon {

class CursorAnswers {
 public:
  // True the first time only: the question is sent then.
  bool ask_style() { return !std::exchange(style_asked_, true); }
  bool ask_colour() { return !std::exchange(colour_asked_, true); }
  // Takes one answer in the key decoder's form ("P1$r2 q", "]12;#c0c0c0").
  void take(std::string_view answer);
  // Whether a question asked has had no answer yet.
  bool awaited() const {
    return (style_asked_ && style_ < 0) || (colour_asked_ && colour_.empty());
  }
  // The terminal's own DECSCUSR style; -1 while not known.
  int style() const { return style_; }
  // The terminal's own colour; empty while not known.
  const std::string& colour() const { return colour_; }

 private:
  bool style_asked_ = false;
  int style_ = -1;
  bool colour_asked_ = false;
  std::string colour_;
};

}  // namespace addon
