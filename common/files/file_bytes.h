// The bytes of one read or write of a data file.
#pragma once

#include <cstdint>
#include <vector>

namespace addon {

using Bytes = std::vector<std::uint8_t>;

}  // namespace addon
