// What a complete terminal escape sequence means as a PC key press. The
// framing (where a sequence starts and ends) lives in the key decoder; this
// is only the table of meanings.
#pragma once

#include <optional>
#include <string_view>

#include "keys/key.h"

namespace addon::keyseq {

// ESC [ params final: xterm, VT220, rxvt, st and the fixterms /
// modifyOtherKeys forms of modified characters. Unknown sequences give
// nothing.
std::optional<Key> csi_key(std::string_view params, char final_byte);
// ESC O params final: xterm application cursor and keypad keys, F1-F4, and
// rxvt's Ctrl with the arrows.
std::optional<Key> ss3_key(std::string_view params, char final_byte);
// ESC [ [ final: the Linux console's F1-F5.
std::optional<Key> linux_console_key(char final_byte);
// A typed Unicode character as a key: its code page 437 code, when it has
// one outside the control range; nothing otherwise.
std::optional<Key> unicode_key(char32_t code_point);

}  // namespace addon::keyseq
