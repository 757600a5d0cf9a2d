// Running a program body on a console: raw keyboard, the console installed
// for the body, and the console given back however the body ends.
#include <exception>
#include <memory>

#include "console/console_session.h"
#include "ends/program_end.h"
#include "platform/process_terminal.h"

namespace addon {

namespace {

ProgramOutcome run_on(TerminalPort& port, std::string_view module, ProgramBody body) {
  Console console(port);
  if (port.input_is_terminal()) port.enter_raw_mode();
  port.set_restore_bytes(console.renderer().restore_bytes());
  ConsoleInstallation installation(console, module);
  ProgramOutcome outcome;
  try {
    body();
    end_program();
  } catch (const ProgramEnd& end) {
    outcome.end = end;
  } catch (...) {
    console.give_back();
    throw;
  }
  // Every end gives the console back itself; this covers an end raised
  // while no console was installed.
  console.give_back();
  outcome.exit_status = 0;
  outcome.screen = console.model();
  outcome.screen.set_listener(nullptr);  // the console's renderer goes with it
  return outcome;
}

}  // namespace

int run_program(std::string_view module_name, ProgramBody body) {
  const std::unique_ptr<TerminalPort> terminal = make_process_terminal();
  return run_program_on(*terminal, module_name, body);
}

int run_program_on(TerminalPort& port, std::string_view module_name, ProgramBody body) {
  return run_on(port, module_name, body).exit_status;
}

ProgramOutcome run_program_captured(TerminalPort& port, std::string_view module_name,
                                    ProgramBody body) {
  return run_on(port, module_name, body);
}

}  // namespace addon
