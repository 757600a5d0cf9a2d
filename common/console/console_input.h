// The keyboard side of the console, as the programs use it: the key poll,
// the wait between polls, the yes-or-no question and line input.
#pragma once

#include <string>
#include <string_view>

namespace addon {

// poll_key never waits: it returns "" when no key is waiting, one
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

}  // namespace addon
