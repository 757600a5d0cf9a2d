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

// Families whose terminals take OSC 12 (and ignore what they do not
// know): xterm and those that call themselves xterm (VTE, kitty), urxvt,
// st, mlterm, alacritty, foot, and tmux, which passes it on. Not the Linux
// console, which prints an OSC it does not know as text, nor GNU screen,
// which keeps it from the terminal it runs in.
constexpr std::array<std::string_view, 10> kCursorColourFamilies = {
    "xterm", "rxvt", "st", "stterm", "mlterm", "alacritty", "foot", "vte", "kitty", "tmux"};
// Of those, the ones that do not give their own colour back at OSC 112
// (urxvt, and st up to 0.9): there the colour is set only once the
// terminal has said which it had.
constexpr std::array<std::string_view, 3> kNoCursorColourReset = {"rxvt", "st", "stterm"};
// Of those, the ones that do not say which colour they have either
// (urxvt answers no colour question): the cursor colour can never be
// changed, and in a light theme the terminal's own (its text colour) does
// not show on the program's black cells.
constexpr std::array<std::string_view, 1> kNoCursorColourAnswer = {"rxvt"};
// Families that answer DECRQSS for the cursor style (xterm, VTE, kitty,
// foot) or drop it without a trace (urxvt, st, alacritty, tmux). Not the
// Linux console, which shows a DCS it does not know as text, nor GNU
// screen, which hands a DCS's content to its own terminal as text.
constexpr std::array<std::string_view, 9> kCursorStyleAskers = {
    "xterm", "rxvt", "st", "stterm", "alacritty", "foot", "vte", "kitty", "tmux"};

bool in_family(std::string_view term, std::string_view family) {
  if (term.substr(0, family.size()) != family) return false;
  return term.size() == family.size() || term[family.size()] == '-' ||
         (family == "screen" && term[family.size()] == '.');
}

template <std::size_t N>
bool in_any(std::string_view term, const std::array<std::string_view, N>& families) {
  for (const std::string_view family : families) {
    if (in_family(term, family)) return true;
  }
  return false;
}

bool is_set(const EnvironmentLookup& env, const char* name) {
  const char* value = env(name);
  return value != nullptr && *value != '\0';
}

// Terminals whose entries name the blinking attribute but that do not
// blink: kitty and alacritty ignore it, urxvt draws it as a bright
// background.
constexpr std::array<std::string_view, 3> kBlinkIgnoringFamilies = {"kitty", "alacritty", "rxvt"};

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
  return in_any(term, kCursorColourFamilies);
}

int cursor_style_of(std::string_view sequence) {
  constexpr std::string_view kStart = "\x1b[";
  constexpr std::string_view kEnd = " q";
  if (!sequence.starts_with(kStart) || !sequence.ends_with(kEnd)) return -1;
  const std::string_view digits =
      sequence.substr(kStart.size(), sequence.size() - kStart.size() - kEnd.size());
  if (digits.empty() || digits.size() > 1 || digits[0] < '0' || digits[0] > '6') return -1;
  return digits[0] - '0';
}

bool terminal_family_ignores_blinking(std::string_view term) {
  // kitty's own entry is "xterm-kitty".
  if (term == "xterm-kitty") return true;
  return in_any(term, kBlinkIgnoringFamilies);
}

TerminalTraits traits_from_environment(const EnvironmentLookup& env) {
  TerminalTraits traits;
  traits.utf8 = locale_is_utf8(env);
  const char* term_value = env("TERM");
  const std::string_view term = term_value != nullptr ? term_value : "";
  const std::optional<TerminfoEntry> entry = load_terminfo_entry(term, env);
  traits.erases_in_current_colour = entry && entry->has_boolean(kTerminfoBackColorErase);
  const bool entry_sets_colour =
      entry && entry->has_extended_string("Cs") && entry->has_extended_string("Cr");
  traits.cursor_style_reset = entry ? cursor_style_of(entry->extended_string("Se")) : -1;
  // urxvt's entries name no Se and it answers no question: its own style
  // unless configured otherwise is a steady block (its ESC [ 0 SP q
  // blinks), which an underline left behind would not be.
  if (traits.cursor_style_reset < 0 && in_family(term, "rxvt")) traits.cursor_style_reset = 2;
  traits.keypad_enter_is_lf = in_family(term, "alacritty");
  // Inside tmux (whatever TERM it gives, "screen" by default) the colour
  // and the style go to tmux, which takes both and gives the pane's own
  // back at OSC 112 and at the default style.
  const bool tmux = is_set(env, "TMUX") && (in_family(term, "screen") || in_family(term, "tmux"));
  // Inside GNU screen (and not in a tmux within it) the colour reaches the
  // terminal screen runs in only through screen's passthrough, and what
  // that terminal does at OSC 112 is not known: the colour is set only
  // once it has answered which it has.
  const bool screen = !tmux && is_set(env, "STY") && in_family(term, "screen");
  if (tmux) {
    traits.sets_cursor_colour = true;
    traits.resets_cursor_colour = true;
    traits.cursor_style_reset = 0;
  } else if (screen) {
    traits.sets_cursor_colour = true;
    traits.cursor_colour_through_screen = true;
    // GNU screen passes the style on and takes the default style (as it
    // sends itself when it ends) for the one its terminal had.
    if (traits.cursor_style_reset < 0) traits.cursor_style_reset = 0;
  } else {
    traits.sets_cursor_colour = entry_sets_colour || terminal_family_sets_cursor_colour(term);
    traits.resets_cursor_colour = traits.sets_cursor_colour && !in_any(term, kNoCursorColourReset);
    traits.draws_cursor_mark = in_any(term, kNoCursorColourAnswer);
  }
  // Asked only where OSC 112 cannot give the colour back: some terminals
  // (alacritty) answer after the bytes that follow the question, with the
  // colour those set.
  traits.asks_cursor_colour = traits.sets_cursor_colour && !traits.resets_cursor_colour;
  // A screen inside tmux or a tmux inside screen both leave TMUX and STY
  // set; with a TERM of screen's it may be screen that reads the question.
  traits.asks_cursor_style = in_any(term, kCursorStyleAskers) || (tmux && !is_set(env, "STY"));
  traits.shows_blinking = entry && entry->has_string(kTerminfoEnterBlinkMode) &&
                          !terminal_family_ignores_blinking(term);
  return traits;
}

}  // namespace addon
