// The 4-byte groups through which both programs read and write every stored
// value. A group's value is the unsigned value of its first byte.
#pragma once

#include <array>
#include <cstdint>
#include <source_location>

namespace addon {

struct ByteGroup {
  std::array<std::uint8_t, 4> bytes{};
  friend bool operator==(const ByteGroup&, const ByteGroup&) = default;
};

ByteGroup read_byte_group(int file_number, std::int32_t position,
                          std::source_location where = std::source_location::current());
int group_value(const ByteGroup& group);
int read_byte_value(int file_number, std::int32_t position,
                    std::source_location where = std::source_location::current());
void write_byte_group(int file_number, std::int32_t position, const ByteGroup& group,
                      std::source_location where = std::source_location::current());

}  // namespace addon
