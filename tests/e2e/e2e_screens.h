// How the end-to-end tests compare what they expect to see on the terminal
// (expected_screen.h) with the emulator's screen, cell by cell.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screen.h"
#include "pty_session.h"
#include "screen/ansi_sequences.h"
#include "utf8_text.h"

namespace addon::testing {

using namespace std::chrono_literals;

// Generous: the sanitizer build and a loaded CI machine are slow.
constexpr std::chrono::milliseconds kScreenTimeout = 10s;

// Whether the terminal the program was started for blinks text itself:
// the entries these tests use that name the blinking attribute. Under any
// other TERM (unknown, unset) the program blinks such text by itself.
inline bool term_shows_blinking(std::string_view term) {
  for (const std::string_view known :
       {"xterm", "xterm-256color", "screen", "screen-256color", "tmux", "tmux-256color"})
    if (term == known) return true;
  return false;
}

// What a cell must show: a glyph in its PC colour, blinking for 16 and
// above (steady where the program blinks it, `sgr_blink` false); a blank shows only its background
// (black) and never blinks (on the PC's screen blinking acts on the glyph alone, and some terminals
// show a blinking blank as a lit block). No cell may be left in the terminal's default colours:
// those are not the screen's.
inline std::string cell_colour_fault(const ScreenCell& cell, char32_t want, int pc_colour,
                                     bool sgr_blink = true) {
  const bool blank = want == U' ';
  const int want_fg = ansi::palette_index(pc_colour % 16);
  const bool want_blink = sgr_blink && pc_colour >= 16 && !blank;
  if (cell.bg != 0) return "bg " + std::to_string(cell.bg) + ", want 0";
  if (cell.blink != want_blink) return want_blink ? "not blinking" : "blinking";
  if (blank ? cell.fg < 0 : cell.fg != want_fg)
    return "fg " + std::to_string(cell.fg) + ", want " +
           (blank ? "a colour" : std::to_string(want_fg));
  return "";
}

// Every difference between the emulator's screen and the expectation, one
// per line; empty when they agree. The text of a row must match exactly
// (blank beyond the expected cells); with `colours`, every cell of the row,
// blanks included, must show as cell_colour_fault() wants (the cells after
// the expected ones as grey blanks).
// Only the part inside the current window is compared. Where the program
// blinks text itself, a blinking glyph may be in its blank phase.
inline std::string screen_differences(const PtySession& s, const ExpectedScreen& expected,
                                      bool colours = true) {
  std::string out;
  const bool sgr_blink = term_shows_blinking(s.term());
  for (const auto& [row, want] : expected) {
    if (row > s.rows()) continue;
    std::u32string want_cells = want.cells;
    want_cells.resize(static_cast<std::size_t>(s.cols()), U' ');
    std::u32string got_cells;
    for (int col = 1; col <= s.cols(); ++col) {
      const std::size_t i = static_cast<std::size_t>(col - 1);
      const char32_t ch = s.cell(row, col).ch;
      const bool blank_phase =
          !sgr_blink && ch == U' ' && i < want.colours.size() && want.colours[i] >= 16;
      got_cells.push_back(blank_phase ? want_cells[i] : ch);
    }
    if (got_cells != want_cells) {
      out += "row " + std::to_string(row) + ":\n  got  [" + utf8_of(got_cells) + "]\n  want [" +
             utf8_of(want_cells) + "]\n";
      continue;
    }
    if (!colours) continue;
    // One line per row: its first wrong cell and how many there are.
    std::string first_wrong;
    int wrong = 0;
    for (int col = 1; col <= std::min(s.cols(), 80); ++col) {
      const std::size_t i = static_cast<std::size_t>(col - 1);
      const int pc = i < want.colours.size() ? want.colours[i] : 7;
      const ScreenCell cell = s.cell(row, col);
      const std::string fault =
          cell_colour_fault(cell, cell.ch == U' ' ? U' ' : want_cells[i], pc, sgr_blink);
      if (fault.empty()) continue;
      if (wrong++ == 0) {
        first_wrong = "row " + std::to_string(row) + " col " + std::to_string(col) + " '" +
                      utf8_of(std::u32string(1, cell.ch)) + "': " + fault;
      }
    }
    if (wrong > 0) out += first_wrong + " (" + std::to_string(wrong) + " cells of the row wrong)\n";
  }
  return out;
}

// Waits until the screen matches; the differences of the last look when it
// never does.
inline std::string wait_for_screen(PtySession& s, const ExpectedScreen& expected,
                                   bool colours = true,
                                   std::chrono::milliseconds timeout = kScreenTimeout) {
  s.wait_until([&] { return screen_differences(s, expected, colours).empty(); }, timeout);
  return screen_differences(s, expected, colours);
}

inline std::string blank_row_differences(const PtySession& s, int first, int last) {
  std::string out;
  for (int row = first; row <= last; ++row) {
    if (!s.row_text_trimmed(row).empty())
      out += "row " + std::to_string(row) + ": [" + s.row_text_trimmed(row) + "]\n";
  }
  return out;
}

// After the end: from (row, col) on, every cell is a blank in the
// terminal's own colours, so that a shell goes on in them.
inline std::string own_colours_differences(const PtySession& s, int row, int col = 1) {
  std::string out;
  for (int r = row; r <= s.rows(); ++r) {
    for (int c = r == row ? col : 1; c <= s.cols(); ++c) {
      const ScreenCell cell = s.cell(r, c);
      if (cell.ch == U' ' && cell.fg == -1 && cell.bg == -1 && !cell.blink) continue;
      out += "row " + std::to_string(r) + " col " + std::to_string(c) + ": '" +
             utf8_of(std::u32string(1, cell.ch)) + "' fg " + std::to_string(cell.fg) + " bg " +
             std::to_string(cell.bg) + "\n";
      return out;  // the first one tells enough
    }
  }
  return out;
}

// The key prompt after a failure or a break drops keys typed before it has
// settled, so the key is offered again until the program has ended.
inline std::optional<ProcessEnd> answer_key_prompt(
    PtySession& s, std::string_view key, std::chrono::milliseconds timeout = kScreenTimeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    s.send(key);
    if (auto end = s.wait_exit(300ms)) return end;
  }
  return std::nullopt;
}

}  // namespace addon::testing
