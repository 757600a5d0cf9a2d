// How a failure code of the operating system's file calls becomes the
// error number that the program ends with, and the few codes the file
// layer acts on. Each platform sorts its own codes.
#pragma once

#include "platform/file_calls.h"

namespace addon {

enum class FileOperation {
  kOpen,    // opening a file that exists, in any access mode
  kCreate,  // creating a missing file
  kRead,
  kWrite,
  kClose,
};

// The error number for a failure met by operation.
int error_number_for(FileOperation operation, SystemError code);

// An open refused for lack of access: tried again with less access
// (read-write, then write-only, then read-only).
bool is_access_refusal(SystemError code);
// The name does not exist (the directory part does).
bool is_missing_file(SystemError code);
// The name exists already (a create that lost a race).
bool is_existing_file(SystemError code);
// A read or write that the handle was not opened for.
bool is_handle_refusal(SystemError code);

}  // namespace addon
