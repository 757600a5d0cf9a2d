// Typed entries of any content convert without crashing; an accepted
// number is a finite single-precision value, an accepted text is no longer
// than what was typed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "entry/number_entry_conversion.h"
#include "entry/text_entry_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const addon::NumberEntry number = addon::convert_number_entry(typed);
  if (number.fault == addon::EntryFault::kNone && !std::isfinite(number.value)) std::abort();
  const addon::TextEntry text = addon::convert_text_entry(typed);
  if (text.fault == addon::EntryFault::kOverflow || text.fault == addon::EntryFault::kTypeMismatch)
    std::abort();
  if (text.value.size() > typed.size()) std::abort();
  return 0;
}
