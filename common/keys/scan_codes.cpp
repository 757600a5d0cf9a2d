// Scan codes of the letter keys, for Alt with a letter: the PC keyboard
// numbers its keys row by row, so the letters follow the QWERTY rows. The
// other Alt chords take the code of the key the character is on.
#include "keys/scan_codes.h"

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

std::uint8_t alt_chord_scan(std::uint8_t byte) {
  if (const std::uint8_t letter = alt_letter_scan(static_cast<char>(byte)); letter != 0)
    return letter;
  if (byte >= '1' && byte <= '9') return static_cast<std::uint8_t>(kAlt1 + (byte - '1'));
  switch (byte) {
    case '0':
    case ')': return kAlt0;
    case '!': return kAlt1;
    case '@': return kAlt1 + 1;
    case '#': return kAlt1 + 2;
    case '$': return kAlt1 + 3;
    case '%': return kAlt1 + 4;
    case '^': return kAlt1 + 5;
    case '&': return kAlt1 + 6;
    case '*': return kAlt1 + 7;
    case '(': return kAlt1 + 8;
    case '-':
    case '_': return 130;
    case '=':
    case '+': return 131;
    case '[':
    case '{': return 26;
    case ']':
    case '}': return 27;
    case ';':
    case ':': return 39;
    case '\'':
    case '"': return 40;
    case '`':
    case '~': return 41;
    case '\\':
    case '|': return 43;
    case ',':
    case '<': return 51;
    case '.':
    case '>': return 52;
    case '/':
    case '?': return 53;
    case ' ': return 57;
    case 13:
    case 10: return kAltEnter;
    case 9: return kAltTab;
    case 8:
    case 127: return kAltBackspace;
    default: break;
  }
  // Ctrl+Alt with a letter arrives as Esc and the Ctrl code of the letter.
  if (byte >= 1 && byte <= 26) return alt_letter_scan(static_cast<char>('a' + byte - 1));
  return kAltOther;
}

}  // namespace addon::scan
