// Scan codes of the letter keys, for Alt with a letter: the PC keyboard
// numbers its keys row by row, so the letters follow the QWERTY rows.
#include "keys/key.h"

#include <array>
#include <cstddef>

namespace addon::scan {

std::uint8_t alt_letter_scan(char letter) {
  static constexpr std::array<std::uint8_t, 26> kByLetter = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
  };
  if (letter >= 'a' && letter <= 'z') return kByLetter[static_cast<std::size_t>(letter - 'a')];
  if (letter >= 'A' && letter <= 'Z') return kByLetter[static_cast<std::size_t>(letter - 'A')];
  return 0;
}

}  // namespace addon::scan
