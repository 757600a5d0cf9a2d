/*
 * Builds the run's objects in member order, so the installations receive a console and table
 * already made.
 */
#include "run/run_context.h"

#include <utility>

namespace addon {

RunContext::RunContext(TerminalPort& port, std::string_view module_name, FileSystemCalls calls)
    : module_(module_name),
      console_(port, module_.name()),
      files_(std::move(calls)),
      console_installed_(console_),
      files_installed_(files_) {}

}  // namespace addon
