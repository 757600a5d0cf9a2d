// The shared scenarios' way of running the POSIX build's programs: started
// directly on the pseudo-terminal, their screen compared cell by cell.
#pragma once

#include <memory>

#include "e2e_screens.h"
#include "pty_session.h"
#include "shared_scenarios.h"
#include "temp_dir.h"

namespace addon::testing {

inline Launcher native_launcher() {
  Launcher run;
  run.start = [](Program program, const TempDir& dir) {
    return std::make_unique<PtySession>(program == Program::kSubedit ? SUBEDIT_PATH : FREQGEN_PATH,
                                        dir.path());
  };
  run.differences = [](const PtySession& s, const ExpectedScreen& expected) {
    return screen_differences(s, expected);
  };
  return run;
}

}  // namespace addon::testing
