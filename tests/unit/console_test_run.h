// Runs a test's own code as a program body on an in-memory terminal.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "memory_terminal.h"
#include "platform/file_calls.h"
#include "run/program_run.h"
#include "screen/screen_model.h"
#include "screen_rows.h"

namespace addon::testing {

// The run's files use the given calls.
inline ProgramOutcome run_console(TerminalPort& terminal, const std::function<void()>& body,
                                  std::string_view module = "SUBEDIT ",
                                  FileSystemCalls calls = system_file_calls()) {
  return run_program_captured(terminal, module, body, std::move(calls));
}

}  // namespace addon::testing
