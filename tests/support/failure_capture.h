// Runs a step that may end the program and tells which error it ended with.
#pragma once

#include <functional>

#include "console/program_end.h"

namespace addon::testing {

// The error number of the failure end that action runs into; 0 when it
// returns normally, -1 for an end that is no failure end.
inline int raised_error(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end.kind == ProgramEnd::Kind::kFailure ? end.error : -1;
  }
  return 0;
}

}  // namespace addon::testing
