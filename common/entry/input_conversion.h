// How a typed entry becomes a text item or a number. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace addon {

enum class EntryFault { kNone, kRedoFromStart, kOverflow, kTypeMismatch };

struct TextEntry {
  EntryFault fault = EntryFault::kNone;  // only kNone or kRedoFromStart
  std::string value;
};

struct NumberEntry {
  EntryFault fault = EntryFault::kNone;
  float value = 0.0f;
};

TextEntry convert_text_entry(std::string_view typed);
NumberEntry convert_number_entry(std::string_view typed);

}  // namespace addon
