/*
 * Runs a body on a console and turns its end into an outcome. The context is built first, then the
 * terminal is taken. The body's return or thrown end goes to finish_program_end, and the outcome
 * is filled while the context still lives.
 */
#include "run/program_run.h"

#include <exception>
#include <memory>

#include <utility>

#include "console/console.h"
#include "platform/process_terminal.h"
#include "run/program_end_finish.h"
#include "run/run_context.h"

namespace addon {

ProgramOutcome run_program_captured(TerminalPort& port, std::string_view module,
                                    const ProgramBody& body, FileSystemCalls calls) {
  RunContext run(port, module, std::move(calls));
  Console& console = run.console();
  console.take_terminal();
  ProgramOutcome outcome;
  ProgramEnd end;
  try {
    body();
  } catch (const ProgramEnd& thrown) {
    // Unwinding to here has ended whatever change the body was making.
    end = thrown;
  } catch (...) {
    // An exception that is no ProgramEnd skips the finishing, so the console is given back here
    // before it travels on.
    console.give_back();
    throw;
  }
  outcome.end = finish_program_end(run, end);
  outcome.files_open_after_end = run.files().open_count();
  outcome.exit_status = 0;
  outcome.screen = console.model();
  outcome.screen.set_listener(nullptr);  // the console's renderer goes with it
  return outcome;
}

int run_program(std::string_view module_name, const ProgramBody& body) {
  const std::unique_ptr<TerminalPort> terminal = make_process_terminal();
  return run_program_captured(*terminal, module_name, body, system_file_calls()).exit_status;
}

}  // namespace addon
