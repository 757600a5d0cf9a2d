// The three ends of a program. Each closes all files, gives the console
// back and leaves the program body by throwing ProgramEnd. Their text goes
// through the screen model, so the console's cursor follows it.
#include "console/program_end.h"

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/console_session.h"
#include "errors/message_table.h"
#include "platform/ending_requests.h"

namespace addon {

namespace {

constexpr std::string_view kBreakText = "*Break*";
constexpr std::string_view kKeyPromptText = "Hit any key to return to system";
// Long enough for a key released as the prompt appears to be typed ahead.
constexpr int kKeyPromptPauseMs = 200;

// The key prompt, given only when a user sits at the console: when either
// side is redirected nobody could answer it.
void give_key_prompt(Console& console) {
  // A failure in the middle of a change to a data file ends that change:
  // what held the ending requests back for it must not keep them from the
  // prompt, where the user may wait a long time.
  release_all_ending_requests();
  if (!console.input_is_terminal() || !console.output_is_terminal()) return;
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

CloseFilesStep g_close_files = nullptr;

void close_files(CallSite where) {
  if (g_close_files != nullptr) g_close_files(where);
}

std::string failure_report(int error_number, CallSite where) {
  char location[10];
  std::string report(message_for(error_number));
  report += " in ";
  report += "module ";
  report += module_name();
  report += " at address ";
  report += format_location(where, location);
  return report;
}

// The base name of a source file: the location must not depend on where
// the sources were built.
std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// 16 bits of the FNV-1a hash: the 32-bit hash folded onto itself.
std::uint16_t short_hash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

void put_hex4(char* out, std::uint32_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i) {
    out[i] = kDigits[value & 0xFu];
    value >>= 4;
  }
}

}  // namespace

std::string_view format_location(CallSite where, char (&buffer)[10]) {
  put_hex4(buffer, short_hash(base_name(where.file)));
  buffer[4] = ':';
  put_hex4(buffer + 5, where.line & 0xFFFFu);
  buffer[9] = '\0';
  return std::string_view(buffer, 9);
}

void set_close_files_step(CloseFilesStep step) { g_close_files = step; }

[[noreturn]] void raise_error(int error_number, CallSite where) {
  Console* console = current_console();
  if (console != nullptr) {
    ScreenModel& model = console->model();
    model.line_end();
    model.write_chars(failure_report(error_number, where));
    model.line_end();
  }
  // A close that fails here ends the program through this same path; the
  // file concerned has already left the table, so that end completes.
  close_files(where);
  if (console != nullptr) {
    give_key_prompt(*console);
    console->give_back();
  }
  throw ProgramEnd{ProgramEnd::Kind::kFailure, error_number};
}

[[noreturn]] void break_end() {
  Console* console = current_console();
  if (console != nullptr) {
    console->discard_typed_ahead();
    console->model().write_chars(kBreakText);
  }
  close_files(CallSite::current());
  if (console != nullptr) {
    give_key_prompt(*console);
    console->give_back();
  }
  throw ProgramEnd{ProgramEnd::Kind::kBreak, 0};
}

[[noreturn]] void end_program() {
  close_files(CallSite::current());
  if (Console* console = current_console()) console->give_back();
  throw ProgramEnd{ProgramEnd::Kind::kNormal, 0};
}

}  // namespace addon
