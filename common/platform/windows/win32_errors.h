// How the GetLastError() code of a failed Windows file call becomes the
// error number that the program ends with. One table holds every sorting;
// the error number depends on the operation only where the same code means
// different things (a full disk is "Disk full" for a write, but no room
// for a new entry for a create).
// The table is system_error_rows(); any other code gets
// system_error_fallback().
#pragma once

#include "platform/system_errors.h"

namespace addon {

// One row of the table: a code and the error number per operation.
using Win32Errors = SystemErrorRow;

}  // namespace addon
