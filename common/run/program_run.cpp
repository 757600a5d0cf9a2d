#include "run/program_run.h"

#include <exception>
#include <memory>

#include "console/console.h"
#include "console/console_session.h"
#include "platform/process_terminal.h"

namespace addon {

ProgramOutcome run_program_captured(TerminalPort& port, std::string_view module, ProgramBody body) {
  Console console(port);
  if (port.input_is_terminal()) port.enter_raw_mode();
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

int run_program(std::string_view module_name, ProgramBody body) {
  const std::unique_ptr<TerminalPort> terminal = make_process_terminal();
  return run_program_captured(*terminal, module_name, body).exit_status;
}

}  // namespace addon
