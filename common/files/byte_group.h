// The 4-byte groups through which both programs read and write every stored
// value. A group's value is the unsigned value of its first byte.
#pragma once

#include <array>
#include <cstdint>

#include "errors/call_site.h"

namespace addon {

struct ByteGroup {
  std::array<std::uint8_t, 4> bytes{};
  friend bool operator==(const ByteGroup&, const ByteGroup&) = default;
};

ByteGroup read_byte_group(int file_number, std::int32_t position,
                          CallSite where = CallSite::current());
int group_value(const ByteGroup& group);
int read_byte_value(int file_number, std::int32_t position, CallSite where = CallSite::current());
void write_byte_group(int file_number, std::int32_t position, const ByteGroup& group,
                      CallSite where = CallSite::current());

}  // namespace addon
