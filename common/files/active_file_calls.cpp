#include "files/active_file_calls.h"

#include <utility>

#include "files/file_table.h"

namespace addon {

const FileSystemCalls& active_file_calls() { return active_file_table().calls(); }

ScopedFileSystemCalls::ScopedFileSystemCalls(FileSystemCalls calls)
    : previous_(active_file_table().exchange_calls(std::move(calls))) {}

ScopedFileSystemCalls::~ScopedFileSystemCalls() {
  active_file_table().exchange_calls(std::move(previous_));
}

}  // namespace addon
