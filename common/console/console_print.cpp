/*
 * Turns the programs' free-function calls into changes to the installed console's screen model,
 * looking that console up on each call; with none installed, the lookup throws std::logic_error.
 */
#include "console/console_print.h"

#include <string>

#include "console/console.h"
#include "console/console_session.h"
#include "entry/number_format.h"
#include "errors/message_table.h"
#include "errors/program_end.h"

namespace addon {

void clear_screen() { installed_console().model().clear(); }

void set_color(int foreground, int background, int border) {
  // Checked before set_colors, which would silently wrap the numbers: 31 is stored as colour 15
  // blinking, and background 9 as 1.
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15 || border < 0 ||
      border > 15) {
    raise_error(error::kIllegalFunctionCall);
  }
  installed_console().set_colors(foreground, background, border);
}

void color(TextColor foreground) { set_color(foreground.number(), 0, 0); }

void print_text(std::string_view text) { installed_console().model().print_item(text); }

void print_line(std::string_view text) {
  ScreenModel& model = installed_console().model();
  model.print_item(text);
  model.line_end();
}

std::string char_text(int code) {
  if (code < 0 || code > 255) raise_error(error::kIllegalFunctionCall);
  // Code 0 gives a one-character string holding NUL, not an empty one.
  return std::string(1, static_cast<char>(static_cast<unsigned char>(code)));
}

void print_number(float value) { installed_console().model().print_item(number_item_text(value)); }

void print_number_field(float value) {
  installed_console().model().write_chars(number_field_text(value));
}

}  // namespace addon
