// What a program shows in a window too small for its screen. The screen
// needs 80 columns and the 24 rows of the text area (row 25 only ever
// holds blanks); in a smaller window part of it, the prompt or the
// question among it, would be cut off, so a short notice stands there
// instead, and no key acts until the window is large enough again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal_traits.h"

namespace addon {

inline constexpr int kNeededWindowCols = 80;
inline constexpr int kNeededWindowRows = 24;

// Whether the window shows every row and column the programs write.
bool window_shows_screen(WindowSize window);

// The notice for the program in that window, "SUBEDIT needs a window of at
// least 80 x 24; this one is 60 x 20.", broken at blanks into rows no wider
// than the window and cut to the rows it has.
std::vector<std::string> window_notice_rows(std::string_view program_name, WindowSize window);

}  // namespace addon
