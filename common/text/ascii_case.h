// Letter case of ASCII names: how file names, options and folder codes
// are matched without regard to case. Only A-Z and a-z have a case here;
// every other byte, UTF-8 included, matches only itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace addon {

inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace addon
