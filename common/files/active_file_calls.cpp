#include "files/active_file_calls.h"

#include <utility>

namespace addon {
namespace {

FileSystemCalls& active_calls() {
  static FileSystemCalls calls = system_file_calls();
  return calls;
}

}  // namespace

const FileSystemCalls& active_file_calls() { return active_calls(); }

ScopedFileSystemCalls::ScopedFileSystemCalls(FileSystemCalls calls)
    : previous_(std::exchange(active_calls(), std::move(calls))) {}

ScopedFileSystemCalls::~ScopedFileSystemCalls() { active_calls() = std::move(previous_); }

}  // namespace addon
