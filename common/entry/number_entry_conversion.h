// How a typed entry becomes a number. A pure function.
#pragma once

#include <string_view>

#include "entry/entry_fault.h"

namespace addon {

struct NumberEntry {
  EntryFault fault = EntryFault::kNone;
  float value = 0.0f;
};

NumberEntry convert_number_entry(std::string_view typed);

}  // namespace addon
