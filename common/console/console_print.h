// The screen side of the console, as the programs use it: an 80x25
// teleprinter screen with its clear, colours, text items and numbers.
// Everything lands in the screen model; the terminal sees it at the next
// paint.
#pragma once

#include <string>
#include <string_view>

#include "console/text_color.h"

namespace addon {

// Screen. Texts are code-page-437 bytes, one byte a character.
void clear_screen();
void set_color(int foreground, int background, int border);
// The foreground on black, with a black border: the colours every screen
// of both programs uses.
void color(TextColor foreground);
void print_text(std::string_view text);
void print_line(std::string_view text);
std::string char_text(int code);
// The number item: sign place, digits, one blank, kept on one row. Whole
// numbers of up to 7 digits show all their digits; other values the
// shortest text of at most 7 significant digits that reads back as the
// same number ("2.5", "1E+08").
void print_number(float value);
// Rounded half away from zero, right-aligned in 3 columns; "%" and the
// whole number when it needs 4 or more characters. No blank follows.
void print_number_field(float value);

}  // namespace addon
