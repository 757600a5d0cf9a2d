// The few facts the console needs from a terminal's compiled terminfo
// entry, read directly from the file: the programs are linked statically
// and carry no terminal library. Both formats of the file are read: the
// legacy one (16-bit numbers) and the extended-number one (32-bit).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace addon {

// Places in the standard order of boolean capabilities.
inline constexpr int kTerminfoBackColorErase = 28;  // "bce": erase fills with the current colour

// Places in the standard order of string capabilities.
inline constexpr int kTerminfoEnterBlinkMode = 26;  // "blink": text blinks

struct TerminfoEntry {
  std::string names;           // "xterm-256color|xterm with 256 colors"
  std::vector<bool> booleans;  // the standard booleans, in their order
  // The user-defined strings that have a value, by name ("Se" = "\x1b[2 q").
  std::map<std::string, std::string> extended_strings;
  std::vector<bool> strings;  // the standard strings that have a value, in their order

  bool has_boolean(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < booleans.size() &&
           booleans[static_cast<std::size_t>(index)];
  }
  bool has_string(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < strings.size() &&
           strings[static_cast<std::size_t>(index)];
  }
  bool has_extended_string(const std::string& name) const {
    return extended_strings.count(name) != 0;
  }
  std::string extended_string(const std::string& name) const {
    const auto it = extended_strings.find(name);
    return it == extended_strings.end() ? std::string() : it->second;
  }
};

// The entry in the bytes of a compiled file; empty when they are not one
// (a wrong magic number, counts that run past the end).
std::optional<TerminfoEntry> parse_terminfo_entry(std::string_view bytes);

// A variable of the environment, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The folders searched, in order: $TERMINFO, ~/.terminfo, each folder of
// $TERMINFO_DIRS (an empty one standing for /usr/share/terminfo), then
// /etc/terminfo, /lib/terminfo and /usr/share/terminfo.
std::vector<std::string> terminfo_directories(const EnvironmentLookup& env);

// The entry for a terminal name from the first folder that holds a file
// for it (as <folder>/<first letter>/<name> or <folder>/<letter in
// hexadecimal>/<name>); empty for a name that cannot be a file name, or
// when no folder holds a readable entry.
std::optional<TerminfoEntry> load_terminfo_entry(std::string_view term,
                                                 const EnvironmentLookup& env);

}  // namespace addon
