#include "run/program_end_finish.h"

#include "console/console.h"
#include "errors/message_table.h"
#include "files/file_table.h"
#include "run/run_context.h"

namespace addon {

namespace {

constexpr std::string_view kBreakText = "*Break*";
constexpr std::string_view kKeyPromptText = "Hit any key to return to system";
// Long enough for a key released as the prompt appears to be typed ahead.
constexpr int kKeyPromptPauseMs = 200;

// The key prompt, given only when a user sits at the terminal.
void give_key_prompt(Console& console) {
  if (!console.user_at_terminal()) return;
  ScreenModel& model = console.model();
  model.line_end();
  model.print_item(kKeyPromptText);
  console.paint();
  console.pause(kKeyPromptPauseMs);
  // Only a key pressed after the prompt appeared answers it.
  console.discard_typed_ahead();
  console.wait_for_any_key();
  model.line_end();
  console.paint();
}

void write_report(ScreenModel& model, const ProgramEnd& failure, std::string_view module_field) {
  model.line_end();
  model.write_chars(failure_report(failure, module_field));
  model.line_end();
}

}  // namespace

std::string failure_report(const ProgramEnd& failure, std::string_view module_field) {
  char location[10];
  std::string report(message_for(failure.error));
  report += " in ";
  report += "module ";
  report += module_field;
  report += " at address ";
  report += format_location(failure.where, location);
  return report;
}

ProgramEnd finish_program_end(RunContext& run, ProgramEnd end) {
  Console& console = run.console();
  ScreenModel& model = console.model();
  if (end.kind == ProgramEnd::Kind::kBreak) {
    console.discard_typed_ahead();
    model.write_chars(kBreakText);
  }
  const CallSite closing = end.kind == ProgramEnd::Kind::kFailure ? end.where : CallSite::current();
  for (;;) {
    if (end.kind == ProgramEnd::Kind::kFailure) write_report(model, end, run.module_field());
    try {
      run.files().close_all(closing);
      break;
    } catch (const ProgramEnd& close_failure) {
      // The file whose close failed has already left the table, so the
      // next round closes what is left and the end completes.
      end = close_failure;
    }
  }
  if (end.kind != ProgramEnd::Kind::kNormal) give_key_prompt(console);
  console.give_back();
  return end;
}

}  // namespace addon
