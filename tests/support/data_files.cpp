/*
 * Fills the whole image with a byte pattern computed from the position, then overwrites the count
 * byte of each record.
 */
#include "data_files.h"

namespace addon::testing {

std::vector<std::uint8_t> make_randplan_image(const std::map<int, std::uint8_t>& counts) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kRandplanRecords * kRandplanRecordSize));
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 11 + 5) & 0xFF);
  for (int record = 1; record <= kRandplanRecords; ++record) {
    const auto found = counts.find(record);
    // Positions are 1-based, hence the - 1: record 2 gives 19, so index 18.
    bytes[randplan_count_position(record) - 1] = found == counts.end() ? 0 : found->second;
  }
  return bytes;
}

}  // namespace addon::testing
