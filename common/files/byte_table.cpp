#include "files/byte_table.h"

#include <cstdint>
#include <limits>

#include "errors/message_table.h"
#include "errors/program_end.h"

namespace addon {

ByteGroup fetch_table_group(int file_number, int value, CallSite where) {
  // The group for a value starts at the byte that holds it: position value + 1.
  const std::int64_t position = static_cast<std::int64_t>(value) + 1;
  if (position > std::numeric_limits<std::int32_t>::max())
    raise_error(error::kBadRecordNumber, where);
  return read_byte_group(file_number, static_cast<std::int32_t>(position), where);
}

}  // namespace addon
