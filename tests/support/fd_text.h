// Reading what a descriptor gives, for tests that watch a pipe or a
// pseudo-terminal.
#pragma once

#include <string>
#include <string_view>

namespace addon::testing {

// Everything the descriptor gives until its end (or a failure other than
// an interruption); the descriptor is closed.
std::string read_to_end(int fd);

// Appends to `got` what the descriptor gives until `got` holds `want` or
// `limit_ms` have passed; returns `got`.
const std::string& read_until(int fd, std::string& got, std::string_view want, int limit_ms = 5000);

}  // namespace addon::testing
