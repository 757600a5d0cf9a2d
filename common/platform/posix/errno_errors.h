// How the errno of a failed POSIX call becomes the error number that the
// program ends with. One table holds every sorting; the error number
// depends on the operation only where the same errno means different
// things (ENOSPC is a full disk for a write, but no room for a new
// directory entry for a create).
#pragma once

#include <span>

#include "platform/system_errors.h"

namespace addon {

// One row of the table: an errno and the error number per operation.
using ErrnoErrors = SystemErrorRow;

// Every errno that has a row; any other errno gets the fallback row.
std::span<const ErrnoErrors> errno_error_table();

}  // namespace addon
