#include "console/console_input.h"

#include <string>

#include "console/console.h"
#include "console/console_print.h"
#include "console/console_session.h"
#include "entry/line_editor.h"
#include "entry/number_entry_conversion.h"
#include "entry/text_entry_conversion.h"
#include "errors/message_table.h"
#include "errors/program_end.h"

namespace addon {

namespace {

constexpr std::string_view kRedoFromStart = "Redo from start";

// Input has ended during line input: redirected input has no more lines
// to give, which is a failure; a terminal that has gone away has nobody
// left to tell, so the program just ends.
[[noreturn]] void end_of_line_input(Console& console) {
  if (!console.input_is_terminal()) raise_error(error::kInputPastEnd);
  end_program();
}

// Edits one entry after the prompt and "? ", until Enter.
std::string edit_entry(Console& console, std::string_view prompt) {
  ScreenModel& model = console.model();
  model.write_chars(prompt);
  model.write_chars("? ");
  LineEditor editor(model);
  for (;;) {
    console.pump_input();
    while (console.has_key()) {
      const LineEditor::Result result = editor.feed(console.take_key());
      while (editor.take_beep()) console.ring_bell();
      if (result == LineEditor::Result::kEntered) return editor.text();
      if (result == LineEditor::Result::kBreak) break_end();
    }
    if (console.input_ended()) {
      editor.abandon();
      end_of_line_input(console);
    }
    console.wait_for_input(
        CursorMark{true, editor.insert_mode(), editor.mark_row(), editor.mark_col()});
  }
}

// The rows that answer an entry that did not convert; the prompt then
// comes again on the row after them.
void show_rejection(ScreenModel& model, EntryFault fault) {
  model.line_end();
  if (fault == EntryFault::kOverflow || fault == EntryFault::kTypeMismatch) {
    model.print_item(
        message_for(fault == EntryFault::kOverflow ? error::kOverflow : error::kTypeMismatch));
    model.line_end();
  }
  model.print_item(kRedoFromStart);
  model.line_end();
}

}  // namespace

std::string poll_key() {
  Console& console = installed_console();
  console.paint();
  console.pump_input();
  while (console.has_key()) {
    std::string text = console.take_key().poll_text();
    if (!text.empty()) return text;  // Ctrl+Break gives no text: it is dropped
  }
  if (console.input_ended()) end_program();
  return {};
}

void wait_for_key() { installed_console().wait_for_input(); }

void print_yes_no_keys() {
  color(PcColor::kYellow);
  print_text("Y");
  color(PcColor::kGrey);
  print_text("/");
  color(PcColor::kYellow);
  print_text("N");
  color(PcColor::kGrey);
}

bool wait_for_yes_or_no() {
  for (;;) {
    const std::string key = poll_key();
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
    if (key.empty()) wait_for_key();
  }
}

std::string read_line(std::string_view prompt) {
  Console& console = installed_console();
  for (;;) {
    const TextEntry entry = convert_text_entry(edit_entry(console, prompt));
    if (entry.fault == EntryFault::kNone) return entry.value;
    show_rejection(console.model(), entry.fault);
  }
}

float read_number(std::string_view prompt) {
  Console& console = installed_console();
  for (;;) {
    const NumberEntry entry = convert_number_entry(edit_entry(console, prompt));
    if (entry.fault == EntryFault::kNone) return entry.value;
    show_rejection(console.model(), entry.fault);
  }
}

}  // namespace addon
