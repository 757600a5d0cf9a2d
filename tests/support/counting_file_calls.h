// A set of operating-system calls for the file layer that passes every call
// on to the real one and counts it, so that a test can tell how many calls
// an operation made.
#pragma once

#include "addon/file_system_calls.h"

namespace addon::testing {

struct FileCallCounts {
  int opens = 0;
  int preads = 0;
  int pwrites = 0;
  int closes = 0;
  int fstats = 0;
  int scans = 0;
};

// The real calls, each counted in counts (which must outlive the set).
FileSystemCalls counting_file_calls(FileCallCounts& counts);

}  // namespace addon::testing
