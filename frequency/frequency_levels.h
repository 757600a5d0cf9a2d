// The ten frequencies at which the add-on may generate missions without
// enemy aircraft: the key that chooses each on the menu, the code stored in
// TPN.fil for it, and the texts that name it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace freqgen {

struct FrequencyLevel {
  char key;                            // "0" to "9", also shown on its menu line
  int code;                            // the frequency code the level stores
  std::string_view menu_text;          // after the key on the menu line
  std::string_view status_text;        // 80 characters: the setting found in the file
  std::string_view confirmation_text;  // 79 or 80 characters: the setting just written
};

inline constexpr std::size_t kLevelCount = 10;

// The levels in key order, which is also the order of the menu lines.
const std::array<FrequencyLevel, kLevelCount>& frequency_levels();

// The level a key chooses ("0" to "9"), or nullptr for any other key.
const FrequencyLevel* level_by_key(std::string_view key);
// The level whose code this is, or nullptr: the codes are distinct, so at
// most one level matches.
const FrequencyLevel* level_by_code(int code);

}  // namespace freqgen
