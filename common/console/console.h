// The text console both programs talk through: an 80x25 teleprinter
// screen, the key poll and the line input, the title banner and heading.
#pragma once

#include <string>
#include <string_view>

namespace addon {

class ScreenModel;

// Screen. Texts are code-page-437 bytes, one byte a character.
void clear_screen();
void set_color(int foreground, int background, int border);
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

// Keyboard. poll_key never waits: it returns "" when no key is waiting, one
// character, or NUL and a scan code. Key loops call wait_for_key() between
// empty polls, which paints the screen and then sleeps until a key may be
// there, so that waiting costs no processor time:
//
//   for (;;) {
//     const std::string key = poll_key();
//     if (key == "Y" || key == "N") break;
//     if (key.empty()) wait_for_key();
//   }
//
// When redirected input has run out, poll_key ends the program normally.
std::string poll_key();
void wait_for_key();
// The key loop above for a yes-or-no question: true for Y, false for N, in
// either case; every other key is ignored.
bool wait_for_yes_or_no();
// The question's keys as both programs show them: "Y/N", the letters in
// yellow and the slash in grey; the colour is grey afterwards.
void print_yes_no_keys();

// Line input with the line editor; both retry on a malformed entry.
std::string read_line(std::string_view prompt);
float read_number(std::string_view prompt);

// The three banner rows, and the head of every screen.
void draw_banner();
void draw_heading(std::string_view subtitle, bool empty_row_first);

// The screen the console keeps (for tests and tools that inspect it).
const ScreenModel& screen();

}  // namespace addon
