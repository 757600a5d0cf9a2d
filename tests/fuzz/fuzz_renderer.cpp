// Whatever the screen holds, the bytes sent to the terminal contain no
// control character except the escape sequences, carriage returns, line
// feeds and bell the renderer means to send (the cursor colour's two only
// where the terminal takes them); plain output has no escape. Outside
// UTF-8 no byte above 127 is sent at all.
// Once the screen has been cleared (from then on every cell is known), a
// real terminal emulator fed the bytes shows the model after every present,
// cell for cell: each character (its ASCII stand-in outside UTF-8) in its
// foreground, background and blinking,
// each blank in its background; beyond the model's 80x25 only blanks. A
// visible cursor mark stands where the mark says, clipped to the window.
// Where the traits are the Windows console's, the console's cell image is
// fed the same bytes, and a console written with the runs of cells it hands
// out shows the model as well, in the blink phase of the moment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/ansi_sequences.h"
#include "screen/console_cells.h"
#include "screen/screen_model.h"
#include "screen/screen_output.h"
#include "terminal_screen.h"
#include "text/ascii_stand_ins.h"
#include "text/cp437.h"
#include "utf8_text.h"

namespace {

using addon::testing::ScreenCell;
using addon::testing::TerminalScreen;

void check_terminal_bytes(std::string_view out, const addon::TerminalTraits& traits) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (!traits.utf8 && c > 127) std::abort();
    if (c == 0x1b && i + 1 < out.size() && out[i + 1] == ']') {
      if (!traits.sets_cursor_colour) std::abort();
      const std::string_view rest = out.substr(i);
      std::size_t length = 0;
      for (const std::string_view osc : {"\x1b]12;rgb:c0/c0/c0\a", "\x1b]112\a"}) {
        if (rest.substr(0, osc.size()) == osc) length = osc.size();
      }
      if (length == 0) std::abort();
      i += length - 1;
      continue;
    }
    if (c == 0x1b) {
      // A CSI sequence: parameters and intermediates, then a final byte.
      if (i + 1 >= out.size() || out[i + 1] != '[') std::abort();
      i += 2;
      while (i < out.size() && static_cast<unsigned char>(out[i]) >= 0x20 &&
             static_cast<unsigned char>(out[i]) <= 0x3f)
        ++i;
      if (i >= out.size() || static_cast<unsigned char>(out[i]) < 0x40 ||
          static_cast<unsigned char>(out[i]) > 0x7e)
        std::abort();
    } else if (c < 0x20 && c != '\r' && c != '\n' && c != '\a') {
      std::abort();
    } else if (c == 0x7f) {
      std::abort();
    }
  }
}

void check_plain_bytes(std::string_view out, const addon::TerminalTraits& traits) {
  for (char ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\n') || c == 0x7f) std::abort();
    if (!traits.utf8 && c > 127) std::abort();
  }
}

bool blank_code(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

// The emulator's screen against the model, every cell of the window.
void check_shows_model(const TerminalScreen& vt, const addon::ScreenModel& model,
                       const addon::TerminalTraits& traits) {
  for (int r = 1; r <= vt.rows(); ++r) {
    for (int c = 1; c <= vt.cols(); ++c) {
      const ScreenCell got = vt.cell(r, c);
      const int bg = std::max(0, got.bg);  // the default background is black
      if (r > addon::kScreenRows || c > addon::kScreenCols) {
        if (got.ch != U' ') std::abort();
        continue;
      }
      const addon::Cell& want = model.cell(r, c);
      if (bg != addon::ansi::palette_index(want.attr.bg)) std::abort();
      if (blank_code(want.code)) {
        if (got.ch != U' ' && got.ch != U'\u00A0') std::abort();
        continue;
      }
      const std::string_view glyph =
          traits.utf8 ? addon::cp437_glyph_utf8(want.code) : addon::cp437_ascii_stand_in(want.code);
      if (got.ch != addon::testing::single_code_point(glyph)) std::abort();
      if (got.fg != addon::ansi::palette_index(want.attr.fg)) std::abort();
      if (got.blink != want.attr.blink) std::abort();
    }
  }
}

// A console of cells as the runs of the cell image write it. Cells no run
// has reached keep what the console showed before the program.
class CellConsole {
 public:
  CellConsole(int rows, int cols)
      : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols), kBefore) {}

  void write(const std::vector<addon::CellRun>& runs) {
    for (const addon::CellRun& run : runs) {
      if (run.row < 0 || run.row >= rows_ || run.col < 0 || run.cells.empty() ||
          run.col + static_cast<int>(run.cells.size()) > cols_)
        std::abort();
      for (std::size_t k = 0; k < run.cells.size(); ++k) {
        cells_[static_cast<std::size_t>(run.row * cols_ + run.col) + k] = run.cells[k];
      }
    }
  }
  const addon::ConsoleCell& cell(int row, int col) const {
    return cells_[static_cast<std::size_t>(row * cols_ + col)];
  }

 private:
  static constexpr addon::ConsoleCell kBefore{u'?', 0x4e, false};
  int rows_;
  int cols_;
  std::vector<addon::ConsoleCell> cells_;
};

bool blank_glyph(char16_t g) { return g == u' ' || g == u'\u00A0'; }

// The console against the model, every cell of the window: a blinking
// cell's text only in the blink's "on" phase.
void check_console_shows_model(const CellConsole& console, const addon::ScreenModel& model,
                               int rows, int cols, bool blink_on) {
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      const addon::ConsoleCell& got = console.cell(r - 1, c - 1);
      if (r > addon::kScreenRows || c > addon::kScreenCols) {
        if (!blank_glyph(got.glyph)) std::abort();
        continue;
      }
      const addon::Cell& want = model.cell(r, c);
      if ((got.attribute >> 4) != want.attr.bg) std::abort();
      if (blank_code(want.code) || (want.attr.blink && !blink_on)) {
        if (!blank_glyph(got.glyph)) std::abort();
        continue;
      }
      const char32_t glyph = addon::testing::single_code_point(addon::cp437_glyph_utf8(want.code));
      if (got.glyph != glyph) std::abort();
      if ((got.attribute & 15) != want.attr.fg) std::abort();
      if (got.blink != want.attr.blink) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool terminal = (data[0] & 1) != 0;
  const bool clear_first = (data[0] & 2) != 0;
  addon::ScreenModel screen;
  const addon::TerminalTraits traits{(data[0] & 4) == 0, (data[0] & 8) != 0, (data[0] & 16) == 0};
  const std::unique_ptr<addon::ScreenOutput> output =
      addon::make_screen_output(screen, terminal, traits);
  addon::ScreenOutput& renderer = *output;
  if (clear_first) screen.clear();
  const addon::WindowSize window{1 + data[1] % 40, 1 + data[2] % 100};
  TerminalScreen vt(window.rows, window.cols);
  // The Windows console's renderer: UTF-8, erasing in the current colour,
  // no cursor colour.
  const bool cell_image =
      terminal && traits.utf8 && traits.erases_in_current_colour && !traits.sets_cursor_colour;
  addon::ConsoleCells cells(window.rows, window.cols, data[1] % window.rows, 0);
  CellConsole console(window.rows, window.cols);
  auto present_to_cells = [&](const std::string& bytes, const addon::CursorMark& mark,
                              bool blink_on) {
    cells.apply(bytes);
    cells.set_blink_on(blink_on);
    console.write(cells.take_runs());
    if (cells.cursor_visible() != mark.visible) std::abort();
    if (!screen.has_been_cleared()) return;
    check_console_shows_model(console, screen, window.rows, window.cols, blink_on);
    if (mark.visible) {
      if (cells.cursor_row() != std::min(mark.row, window.rows) - 1) std::abort();
      if (cells.cursor_col() != std::min({mark.col, addon::kScreenCols, window.cols}) - 1)
        std::abort();
      if (cells.cursor_shape() != (mark.insert_shape ? 1 : 2)) std::abort();
    }
  };
  std::string out;
  auto present = [&](const addon::CursorMark& mark, bool blink_on = true) {
    const std::string bytes = renderer.present(mark, window);
    out += bytes;
    if (cell_image) present_to_cells(bytes, mark, blink_on);
    if (!terminal) return;
    check_terminal_bytes(bytes, traits);
    vt.feed(bytes);
    if (vt.cursor_visible() != mark.visible) std::abort();
    if (!screen.has_been_cleared()) return;
    check_shows_model(vt, screen, traits);
    if (mark.visible) {
      if (vt.cursor_row() != std::min(mark.row, window.rows)) std::abort();
      if (vt.cursor_col() != std::min({mark.col, addon::kScreenCols, window.cols})) std::abort();
    }
  };

  for (std::size_t i = 3; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0xff) {
      screen.line_end();
    } else if (b == 0xfe) {
      screen.clear();
    } else if (b == 0xfd && i + 1 < size) {
      ++i;
      screen.set_current_attr(addon::CellAttr{static_cast<std::uint8_t>(data[i] % 16),
                                              static_cast<std::uint8_t>((data[i] >> 4) % 8),
                                              (data[i] & 0x80) != 0});
    } else if (b == 0xfc) {
      present(addon::CursorMark{(i & 1) != 0, (i & 2) != 0, 1 + static_cast<int>(i % 24),
                                1 + static_cast<int>(i % 81)},
              (i & 4) == 0);
    } else if (b == 0xfb) {
      // The terminal lost what it showed (another program wrote to it).
      if (terminal && screen.has_been_cleared()) vt.feed("\x1b[0m\x1b[H\x1b[2Jjunk");
      renderer.invalidate();
    } else if (b == 0xfa && i + 2 < size) {
      screen.set_cursor(1 + data[i + 1] % addon::kTextRows,
                        1 + data[i + 2] % (addon::kScreenCols + 1));
      i += 2;
    } else {
      screen.put_char(b);
    }
  }
  present(addon::CursorMark{});
  if (terminal) out += renderer.restore_bytes();
  if (cell_image) {
    // Given back: the cursor shown, in the console's own shape.
    cells.apply(renderer.restore_bytes());
    if (!cells.cursor_visible() || cells.cursor_shape() != 0) std::abort();
  }
  if (terminal)
    check_terminal_bytes(out, traits);
  else
    check_plain_bytes(out, traits);
  return 0;
}
