// Data files for whole-program runs: a Randplan.fil with chosen subfolder
// counts and filler bytes that tell every other position apart.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace addon::testing {

constexpr int kRandplanRecords = 30;
constexpr int kRandplanRecordSize = 16;

// 30 records of 16 bytes; record r (1 to 30) holds counts[r] at offset 2
// (0 where the map has no entry) and distinct filler bytes elsewhere.
std::vector<std::uint8_t> make_randplan_image(const std::map<int, std::uint8_t>& counts);

// The 1-based file position of the count of record r.
constexpr std::size_t randplan_count_position(int record) {
  return static_cast<std::size_t>(kRandplanRecordSize * (record - 1) + 3);
}

}  // namespace addon::testing
