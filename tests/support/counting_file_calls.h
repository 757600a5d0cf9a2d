// A set of operating-system calls for the file layer that passes every call
// on to the real one and counts it, so that a test can tell how many calls
// an operation made.
#pragma once

#include "platform/file_calls.h"

namespace addon::testing {

struct FileCallCounts {
  int opens = 0;
  int creates = 0;
  int reads = 0;
  int writes = 0;
  int flushes = 0;
  int closes = 0;
  int kinds = 0;
  int scans = 0;
  int stamps = 0;
};

// The real calls, each counted in counts (which must outlive the set).
FileSystemCalls counting_file_calls(FileCallCounts& counts);

}  // namespace addon::testing
