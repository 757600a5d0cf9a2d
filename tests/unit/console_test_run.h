// Runs a test's own code as a program body on an in-memory terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "memory_terminal.h"
#include "run/program_run.h"
#include "screen/screen_model.h"
#include "screen_rows.h"

namespace addon::testing {

inline std::function<void()>& console_test_body() {
  static std::function<void()> body;
  return body;
}

// A program body may be any callable here; the run takes a plain function.
inline ProgramOutcome run_console(TerminalPort& terminal, std::function<void()> body,
                                  std::string_view module = "SUBEDIT ") {
  console_test_body() = std::move(body);
  ProgramOutcome outcome = run_program_captured(terminal, module, [] { console_test_body()(); });
  console_test_body() = nullptr;
  return outcome;
}

}  // namespace addon::testing
