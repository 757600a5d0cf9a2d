/*
 * Cuts the name to the field width and measures it before padding hides its end.
 */
#include "run/module_name.h"

namespace addon {

ModuleName::ModuleName(std::string_view name) : field_(name.substr(0, kFieldWidth)) {
  const std::size_t last = field_.find_last_not_of(' ');
  name_length_ = last == std::string::npos ? 0 : last + 1;
  field_.resize(kFieldWidth, ' ');
}

}  // namespace addon
