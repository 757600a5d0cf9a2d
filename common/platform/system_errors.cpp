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
  return open;
}

const SystemErrorRow& find_error_row(std::span<const SystemErrorRow> table, SystemError code,
                                     const SystemErrorRow& fallback) {
  const auto row = std::find_if(table.begin(), table.end(),
                                [code](const SystemErrorRow& r) { return r.code == code; });
  return row == table.end() ? fallback : *row;
}

}  // namespace addon
