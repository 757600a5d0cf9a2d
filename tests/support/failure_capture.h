// Runs a step that may end the program and tells which error it ended with.
#pragma once

#include <functional>

#include "errors/program_end.h"
#include "files/file_operations.h"

namespace addon::testing {

// The error number of the failure end that action runs into; 0 when it
// returns normally, -1 for an end that is no failure end. An end closes
// all files, as the program run does when it finishes one, so that the
// files a failure left open are closed after it here as well; a close
// that fails then is the failure the end comes to.
inline int raised_error(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    try {
      close_all();
    } catch (const ProgramEnd& close_failure) {
      return close_failure.error;
    }
    return end.kind == ProgramEnd::Kind::kFailure ? end.error : -1;
  }
  return 0;
}

}  // namespace addon::testing
