/*
 * Finds a failure code's row in the platform's table, or the fallback row, and reads from it the
 * error number for an operation or one of the two flags.
 */
#include "platform/system_errors.h"

#include <algorithm>

namespace addon {

int SystemErrorRow::number_for(FileOperation operation) const {
  switch (operation) {
    case FileOperation::kOpen: return open;
    case FileOperation::kCreate: return create;
    case FileOperation::kRead: return read;
    case FileOperation::kWrite: return write;
    case FileOperation::kClose: return close;
  }
  // Reached only by a value outside the enumeration, which is then treated as an open.
  return open;
}

namespace {

// The row of code in the platform's table, or its fallback row.
const SystemErrorRow& row_for(SystemError code) {
  const std::span<const SystemErrorRow> table = system_error_rows();
  // The first match wins, so a second row for the same code would have no effect.
  const auto row = std::find_if(table.begin(), table.end(),
                                [code](const SystemErrorRow& r) { return r.code == code; });
  return row == table.end() ? system_error_fallback() : *row;
}

}  // namespace

int error_number_for(FileOperation operation, SystemError code) {
  return row_for(code).number_for(operation);
}

bool is_access_refusal(SystemError code) { return row_for(code).access_refusal; }
bool is_sharing_conflict(SystemError code) { return row_for(code).sharing_conflict; }

}  // namespace addon
