#include "platform/posix/terminal_traits.h"

#include <array>
#include <cctype>
#include <string>

namespace addon {
namespace {

std::string lower_letters_and_digits(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0) out += static_cast<char>(std::tolower(u));
  }
  return out;
}

// Families whose terminals take OSC 12 and OSC 112 (and ignore what they
// do not know): xterm and those that call themselves xterm (VTE, kitty),
// urxvt, st, mlterm, alacritty, foot, and tmux, which passes it on. Not
// the Linux console, which prints an OSC it does not know as text, nor GNU
// screen, which keeps it from the terminal it runs in.
constexpr std::array<std::string_view, 10> kCursorColourFamilies = {
    "xterm", "rxvt", "st", "stterm", "mlterm", "alacritty", "foot", "vte", "kitty", "tmux"};

// Terminals whose entries name the blinking attribute but that do not
// blink: kitty and alacritty ignore it, urxvt draws it as a bright
// background.
constexpr std::array<std::string_view, 3> kBlinkIgnoringFamilies = {"kitty", "alacritty", "rxvt"};

bool in_family(std::string_view term, std::string_view family) {
  if (term.substr(0, family.size()) != family) return false;
  return term.size() == family.size() || term[family.size()] == '-';
}

}  // namespace

bool locale_name_is_utf8(std::string_view name) {
  // language_territory.codeset@modifier; a name may also be the codeset alone.
  const std::size_t at = name.find('@');
  if (at != std::string_view::npos) name = name.substr(0, at);
  const std::size_t dot = name.find('.');
  const std::string_view codeset = dot == std::string_view::npos ? name : name.substr(dot + 1);
  return lower_letters_and_digits(codeset) == "utf8";
}

bool locale_is_utf8(const EnvironmentLookup& env) {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = env(variable);
    if (value != nullptr && *value != '\0') return locale_name_is_utf8(value);
  }
  return false;
}

bool terminal_family_sets_cursor_colour(std::string_view term) {
  for (const std::string_view family : kCursorColourFamilies) {
    if (term.substr(0, family.size()) != family) continue;
    if (term.size() == family.size() || term[family.size()] == '-') return true;
  }
  return false;
}

bool terminal_family_ignores_blinking(std::string_view term) {
  // kitty's own entry is "xterm-kitty".
  if (term == "xterm-kitty") return true;
  for (const std::string_view family : kBlinkIgnoringFamilies) {
    if (in_family(term, family)) return true;
  }
  return false;
}

TerminalTraits traits_from_environment(const EnvironmentLookup& env) {
  TerminalTraits traits;
  traits.utf8 = locale_is_utf8(env);
  const char* term_value = env("TERM");
  const std::string_view term = term_value != nullptr ? term_value : "";
  const std::optional<TerminfoEntry> entry = load_terminfo_entry(term, env);
  traits.erases_in_current_colour = entry && entry->has_boolean(kTerminfoBackColorErase);
  traits.sets_cursor_colour =
      (entry && entry->has_extended_string("Cs") && entry->has_extended_string("Cr")) ||
      terminal_family_sets_cursor_colour(term);
  traits.shows_blinking = entry && entry->has_string(kTerminfoEnterBlinkMode) &&
                          !terminal_family_ignores_blinking(term);
  return traits;
}

}  // namespace addon
