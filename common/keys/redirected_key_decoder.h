// Keys from redirected standard input: one byte a key, no escape decoding.
// A line feed ends a line as Enter does, and CR LF is one Enter, so that
// text files with either line ending answer line input line by line.
#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "keys/key.h"

namespace addon {

class RedirectedKeyDecoder {
 public:
  void feed(std::string_view bytes);
  std::optional<Key> next();
  void clear();

 private:
  std::deque<Key> ready_;
  bool last_was_cr_ = false;
};

}  // namespace addon
