#include "counting_file_calls.h"

#include <utility>

namespace addon::testing {
namespace {

// Wraps one call of the real set so that each use counts once; a call
// that the platform does not have stays missing.
template <typename Call>
Call counted(int& count, const Call& real) {
  if (!real) return Call();
  return [&count, &real](auto&&... arguments) {
    ++count;
    return real(std::forward<decltype(arguments)>(arguments)...);
  };
}

}  // namespace

FileSystemCalls counting_file_calls(FileCallCounts& counts) {
  const FileSystemCalls& real = system_file_calls();
  FileSystemCalls calls;
  calls.open = counted(counts.opens, real.open);
  calls.create = counted(counts.creates, real.create);
  calls.read_at = counted(counts.reads, real.read_at);
  calls.write_at = counted(counts.writes, real.write_at);
  calls.flush = counted(counts.flushes, real.flush);
  calls.close = counted(counts.closes, real.close);
  calls.kind = counted(counts.kinds, real.kind);
  calls.directory_stamp = counted(counts.stamps, real.directory_stamp);
  calls.scan_directory = counted(counts.scans, real.scan_directory);
  return calls;
}

}  // namespace addon::testing
