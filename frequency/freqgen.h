// The program body of FREQGEN, run by main() on the process's terminal and by
// the tests on an in-memory one: shows how often no-enemy-aircraft missions
// are generated, offers the ten levels and writes the chosen one.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/byte_group.h"
#include "frequency_levels.h"

namespace freqgen {

// The settings file, under the spelling this program uses; letter case does
// not matter on disk.
inline constexpr std::string_view kSettingsFile = "TPN.FIL";
inline constexpr int kSettingsFileNumber = 1;
// Where the frequency code lives in the settings file.
inline constexpr std::int32_t kFrequencyCodePosition = 2063;

inline constexpr std::string_view kUtilitySubtitle =
    "  ________________  'NO-ENEMY-AIRCRAFT MISSIONS' GENERATOR    _________________";

[[noreturn]] void run_freqgen();

// The steps of the program that its scripting form takes too.
// The frequency code at its place; the settings file is left open.
int read_current_code();
// The level's group out of the byte table; the settings file is left open.
addon::ByteGroup fetch_level_group(const FrequencyLevel& level);
// Writes the group at the code's place of the open settings file, whole,
// and closes it.
void write_level_group(const addon::ByteGroup& group);

}  // namespace freqgen
