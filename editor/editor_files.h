// The two data files the editor works on and the file numbers it opens
// them under. Letter case in the names does not matter on disk.
#pragma once

#include <string_view>

namespace subedit {

// The random-plan file: 16-byte records, one per aircraft slot.
inline constexpr std::string_view kRandomPlanFile = "Randplan.fil";
inline constexpr int kRandomPlanFileNumber = 1;

// The settings file whose first 256 bytes are the byte table.
inline constexpr std::string_view kByteTableFile = "TPN.fil";
inline constexpr int kByteTableFileNumber = 2;

}  // namespace subedit
