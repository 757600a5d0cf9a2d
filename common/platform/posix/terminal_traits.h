// What the process's terminal can do, decided the way terminal programs
// decide it: from TERM and its terminfo entry, and from the locale
// variables for the character set. The programs are linked statically and
// cannot load locale data, so the locale's name is read as a string.
#pragma once

#include <string_view>

#include "platform/posix/terminfo_entry.h"
#include "screen/terminal_traits.h"

namespace addon {

// Whether a locale name names the UTF-8 character set: "C.UTF-8",
// "en_US.utf8", "de_DE.UTF-8@euro", a bare "UTF-8". "C", "POSIX", an empty
// name and names of other character sets ("en_US", "fr_FR.ISO-8859-1") do not.
bool locale_name_is_utf8(std::string_view name);
// The character set of the locale the environment chooses for characters:
// LC_ALL, else LC_CTYPE, else LANG (the first that is set and not empty);
// none at all counts as "C".
bool locale_is_utf8(const EnvironmentLookup& env);

// Whether a terminal of this name understands the cursor colour's setting
// and reset (OSC 12, OSC 112) without its entry saying so: the families
// known to, of which several ship entries that do not name it.
bool terminal_family_sets_cursor_colour(std::string_view term);

// Whether a terminal of this name is known not to blink text although its
// entry names the blinking attribute: kitty, alacritty, urxvt.
bool terminal_family_ignores_blinking(std::string_view term);
// The DECSCUSR style number of a sequence ESC [ n SP q (terminfo's Se);
// -1 for anything else.
int cursor_style_of(std::string_view sequence);

// The traits of the terminal named by TERM, in the locale of the
// environment (TMUX and STY tell tmux and GNU screen apart). An unknown
// or missing TERM gets the safe form: erasing is not relied on, the
// cursor's colour and style are left alone and nothing is asked.
TerminalTraits traits_from_environment(const EnvironmentLookup& env);

}  // namespace addon
