// A typed entry as a text item: a quoted text keeps everything between its
// quotes, an unquoted one runs to the first comma without its outer blanks.
#include "entry/text_entry_conversion.h"

namespace addon {
namespace {

bool only_blanks(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

TextEntry convert_text_entry(std::string_view typed) {
  const std::size_t start = typed.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::string_view rest = typed.substr(start);
  if (rest.front() == '"') {
    rest.remove_prefix(1);
    const std::size_t close = rest.find('"');
    if (close == std::string_view::npos) return {EntryFault::kNone, std::string(rest)};
    if (!only_blanks(rest.substr(close + 1))) return {EntryFault::kRedoFromStart, {}};
    return {EntryFault::kNone, std::string(rest.substr(0, close))};
  }
  // A comma would start a second item, and line input takes only one.
  if (rest.find(',') != std::string_view::npos) return {EntryFault::kRedoFromStart, {}};
  const std::size_t last = rest.find_last_not_of(' ');
  return {EntryFault::kNone, std::string(rest.substr(0, last + 1))};
}

}  // namespace addon
