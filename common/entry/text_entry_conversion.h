// How a typed entry becomes a text item. A pure function.
#pragma once

#include <string>
#include <string_view>

#include "entry/entry_fault.h"

namespace addon {

struct TextEntry {
  EntryFault fault = EntryFault::kNone;  // only kNone or kRedoFromStart
  std::string value;
};

TextEntry convert_text_entry(std::string_view typed);

}  // namespace addon
