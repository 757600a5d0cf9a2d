// How the errno of a failed POSIX call becomes the error number that the
// program ends with. One table holds every sorting; the error number
// depends on the operation only where the same errno means different
// things (ENOSPC is a full disk for a write, but no room for a new
// directory entry for a create).
// The table is system_error_rows(); any other errno gets
// system_error_fallback().
#pragma once

#include "platform/system_errors.h"

namespace addon {

// One row of the table: an errno and the error number per operation.
using ErrnoErrors = SystemErrorRow;

}  // namespace addon
