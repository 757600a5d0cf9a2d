// The renderer's bytes, read back through a real terminal emulator where it
// matters: colours, glyphs, minimal updates, clipping, scrolling, the
// streamed start, the plain transcript and the cursor mark.
#include "screen/renderer.h"
#include "screen/plain_transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "entry/line_editor.h"
#include "keys/key.h"
#include "keys/scan_codes.h"
#include "screen/ansi_sequences.h"
#include "screen/screen_model.h"
#include "terminal_screen.h"
#include "text/ascii_stand_ins.h"
#include "text/cp437.h"
#include "utf8_text.h"

namespace addon {
namespace {

using ansi::palette_index;
using testing::CursorShape;
using testing::ScreenCell;
using testing::TerminalScreen;

constexpr TerminalTraits kXterm{};                    // erases in colour, UTF-8
constexpr TerminalTraits kNoBce{false, false, true};  // GNU screen's kind
constexpr TerminalTraits kNoBceAscii{false, false, false};
constexpr TerminalTraits kCursorColour{.sets_cursor_colour = true,
                                       .resets_cursor_colour = true};  // takes OSC 12 and 112

char32_t code_point_of(std::uint8_t code, bool utf8 = true) {
  if (!utf8) return static_cast<char32_t>(cp437_ascii_stand_in(code)[0]);
  return testing::single_code_point(cp437_glyph_utf8(code));
}

bool blank_code(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

// Every byte below 32 (and 127) must belong to an escape sequence the
// renderer means to send (the cursor colour's OSC, ended by BEL, among
// them), or be a carriage return or line feed; with ascii, no byte above
// 127 may come at all.
::testing::AssertionResult only_intended_controls(std::string_view out, bool ascii = false) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (ascii && c > 127) return ::testing::AssertionFailure() << "byte " << int(c) << " at " << i;
    if (c == 0x1b && i + 1 < out.size() && out[i + 1] == ']') {
      const std::size_t end = out.find('\a', i);
      if (end == std::string_view::npos) return ::testing::AssertionFailure() << "unfinished OSC";
      i = end;
      continue;
    }
    if (c == 0x1b) {
      if (i + 1 >= out.size() || out[i + 1] != '[')
        return ::testing::AssertionFailure() << "ESC without [ at " << i;
      i += 2;
      while (i < out.size() && out[i] >= 0x20 && out[i] <= 0x3f) ++i;
      if (i >= out.size() || out[i] < 0x40 || out[i] > 0x7e)
        return ::testing::AssertionFailure() << "unfinished CSI";
    } else if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7f) {
      return ::testing::AssertionFailure() << "control byte " << int(c) << " at " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

// The final bytes of all CSI sequences in the output.
std::set<char> csi_finals(std::string_view out) {
  std::set<char> finals;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\x1b' || out[i + 1] != '[') continue;
    i += 2;
    while (i < out.size() && out[i] >= 0x20 && out[i] <= 0x3f) ++i;
    if (i < out.size()) finals.insert(out[i]);
  }
  return finals;
}

std::size_t count_of(std::string_view hay, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = hay.find(needle); at != std::string_view::npos;
       at = hay.find(needle, at + 1))
    ++n;
  return n;
}

// Compares every cell the terminal shows with the model's cell, blanks
// included: glyph, foreground, background and blinking. Every colour must
// have been set (the terminal's default colours are none of the model's).
// A blank shows only its background, which must be the model's; it never
// blinks (on the PC's screen blinking acts on the glyph alone, and some
// terminals show a blinking blank as a lit block); its foreground, which
// no terminal shows, may be any colour but the default. Outside the
// model's 80x25 the terminal must stay blank. Where the program blinks
// text itself, nothing blinks: blinking glyphs show steady, or as blanks
// in the blank phase.
enum class Blinking { kByTerminal, kTextShown, kTextBlank };

::testing::AssertionResult shows_model(const TerminalScreen& vt, const ScreenModel& model,
                                       bool utf8 = true,
                                       Blinking blinking = Blinking::kByTerminal) {
  int bad = 0;
  std::string report;
  for (int r = 1; r <= vt.rows(); ++r) {
    for (int c = 1; c <= vt.cols(); ++c) {
      const ScreenCell got = vt.cell(r, c);
      const char32_t ch = got.ch;
      std::string why;
      if (r > kScreenRows || c > kScreenCols) {
        if (ch != U' ') why = "outside the screen";
      } else {
        const Cell& want = model.cell(r, c);
        const bool blank =
            blank_code(want.code) || (blinking == Blinking::kTextBlank && want.attr.blink);
        const bool want_blink =
            blinking == Blinking::kByTerminal && want.attr.blink && !blank_code(want.code);
        if (blank ? ch != U' ' : ch != code_point_of(want.code, utf8)) {
          why = "character";
        } else if (blank ? got.fg < 0 : got.fg != palette_index(want.attr.fg)) {
          why = "foreground";
        } else if (got.bg != palette_index(want.attr.bg)) {
          why = "background";
        } else if (got.blink != want_blink) {
          why = "blink";
        }
      }
      if (!why.empty() && ++bad <= 5)
        report += " (" + std::to_string(r) + "," + std::to_string(c) + ") " + why + " [" +
                  std::to_string(got.fg) + "/" + std::to_string(got.bg) +
                  (got.blink ? "/blink" : "") + " '" + testing::utf8_of(std::u32string(1, ch)) +
                  "']";
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " cells differ:" << report;
}

void print(ScreenModel& m, std::string_view text, CellAttr attr) {
  m.set_current_attr(attr);
  m.write_chars(text);
}

void print_line(ScreenModel& m, std::string_view text, CellAttr attr) {
  print(m, text, attr);
  m.line_end();
}

constexpr CellAttr kGrey{7, 0, false};
constexpr CellAttr kGreen{2, 0, false};
constexpr CellAttr kYellow{14, 0, false};
constexpr CellAttr kBlinkingYellow{14, 0, true};
constexpr WindowSize kFull{25, 80};
constexpr CursorMark kHidden{};

// A screen like the programs draw: banner, subtitle, a two-column menu.
void draw_menu_screen(ScreenModel& m) {
  m.clear();
  const std::string stars = "  " + std::string(77, '*') + " ";
  print_line(m, stars, kGreen);
  print(m, "  *****", kGreen);
  print(m, "    S T O R M V A L E - S K Y - C A M P A I G N S   A D D O N    ", kGrey);
  print_line(m, "  ***** ", kGreen);
  print_line(m, stars, kGreen);
  print_line(m, "  ________________        AIRCRAFT SUBFOLDERS EDITOR          _________________",
             kGrey);
  m.line_end();
  for (int i = 0; i < 13; ++i) {
    const char letter = static_cast<char>('A' + i);
    print(m, std::string("  ") + letter + ")  ", kYellow);
    print(m, "Folder number " + std::to_string(i) + "      count  ", kGrey);
    print(m, "12", kYellow);
    if (i + 13 < 25) {
      print(m, std::string("        ") + static_cast<char>(letter + 13) + ")  ", kYellow);
      print(m, "Another folder", kGrey);
    }
    m.line_end();
  }
  print(m, "Choose a folder", kBlinkingYellow);
}

TEST(RendererColours, EveryPcColourGetsItsAnsiAttribute) {
  // Written out once here, as the expectation; every other test takes the
  // palette from the product's own table, which this test holds to it.
  constexpr std::array<int, 16> kAnsiFg = {30, 34, 32, 36, 31, 35, 33, 37,
                                           90, 94, 92, 96, 91, 95, 93, 97};
  constexpr std::array<int, 8> kAnsiBg = {40, 44, 42, 46, 41, 45, 43, 47};
  for (int pc = 0; pc < 16; ++pc) {
    const int code = kAnsiFg[static_cast<std::size_t>(pc)];
    EXPECT_EQ(palette_index(pc), code < 90 ? code - 30 : code - 90 + 8) << pc;
  }
  for (int blink = 0; blink < 2; ++blink) {
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        SCOPED_TRACE("fg " + std::to_string(fg) + " bg " + std::to_string(bg) + " blink " +
                     std::to_string(blink));
        const CellAttr attr{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg),
                            blink == 1};
        const std::string fg_code = std::to_string(kAnsiFg[static_cast<std::size_t>(fg)]);
        const std::string bg_code = std::to_string(kAnsiBg[static_cast<std::size_t>(bg)]);

        // A terminal in an unknown state gets the whole attribute, reset
        // first (after the step off the bottom row that streaming starts with).
        ScreenModel streamed;
        Renderer first(streamed);
        print(streamed, "X", attr);
        const std::string full = first.present(kHidden, kFull);
        EXPECT_EQ(full.substr(0, full.find('X')), "\n\x1b[A\x1b[0;" +
                                                      std::string(blink == 1 ? "5;" : "") +
                                                      fg_code + ";" + bg_code + "m");

        // After the clear (grey on black) only what differs is named.
        ScreenModel m;
        Renderer r(m);
        m.clear();
        r.present(kHidden, kFull);
        print(m, "X", attr);
        const std::string out = r.present(kHidden, kFull);
        std::string params;
        auto add = [&params](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
        if (blink == 1) add("5");
        if (fg != 7) add(fg_code);
        if (bg != 0) add(bg_code);
        const std::string change = params.empty() ? "" : "\x1b[" + params + "m";
        EXPECT_EQ(out.substr(0, out.find('X')), change) << out;
      }
    }
  }
}

TEST(RendererColours, ChangesOfBlinkAndBackgroundAlone) {
  ScreenModel m;
  Renderer r(m);
  TerminalScreen vt(25, 80);
  m.clear();
  vt.feed(r.present(kHidden, kFull));
  print(m, "a", CellAttr{14, 1, true});   // blinking yellow on blue
  print(m, "b", CellAttr{14, 1, false});  // blink off only
  print(m, "c", CellAttr{14, 0, false});  // background only
  print(m, " ", CellAttr{3, 2, true});    // a blank: its background, never blinking
  print(m, "d", CellAttr{3, 2, true});    // the blinking comes back with the glyph
  const std::string out = r.present(kHidden, kFull);
  vt.feed(out);
  EXPECT_EQ(out, "\x1b[5;93;44ma\x1b[25mb\x1b[40mc\x1b[42m \x1b[5;36md");
  EXPECT_TRUE(shows_model(vt, m));
}

TEST(RendererColours, TerminalShowsTheColoursAndBlinking) {
  ScreenModel m;
  Renderer r(m);
  TerminalScreen vt(25, 80);
  m.clear();
  for (int fg = 0; fg < 16; ++fg) {
    print(m, "Ab",
          CellAttr{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(fg % 8), false});
    print(m, "c ",
          CellAttr{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(7 - fg % 8),
                   fg % 3 == 0});
  }
  vt.feed(r.present(kHidden, kFull));
  EXPECT_TRUE(shows_model(vt, m));
}

TEST(RendererUpdates, OnlyChangedCellsAreSent) {
  ScreenModel m;
  Renderer r(m);
  TerminalScreen vt(25, 80);
  draw_menu_screen(m);
  vt.feed(r.present(kHidden, kFull));
  ASSERT_TRUE(shows_model(vt, m));

  EXPECT_EQ(r.present(kHidden, kFull), "") << "nothing changed, nothing sent";

  // One character in the middle of the menu.
  m.set_cursor(10, 30);
  print(m, "Z", kGrey);
  std::string out = r.present(kHidden, kFull);
  vt.feed(out);
  EXPECT_TRUE(shows_model(vt, m));
  // The menu's last text blinks, so the terminal is still set to blink.
  EXPECT_EQ(out, "\x1b[10;30H\x1b[25;37mZ") << "one position, one colour change, one glyph";

  // The same character in another colour is a change too.
  m.set_cursor(10, 30);
  print(m, "Z", kYellow);
  out = r.present(kHidden, kFull);
  vt.feed(out);
  EXPECT_TRUE(shows_model(vt, m));
  EXPECT_EQ(out, "\x1b[D\x1b[93mZ") << out;

  // Blanks that differ only in foreground or blinking look the same: a
  // blank shows neither, so nothing is sent.
  m.set_current_attr(kYellow);
  m.clear();
  vt.feed(r.present(kHidden, kFull));
  EXPECT_TRUE(shows_model(vt, m));
  m.set_current_attr(CellAttr{12, 0, true});
  m.clear();
  EXPECT_EQ(r.present(kHidden, kFull), "");
  EXPECT_TRUE(shows_model(vt, m));
  // Blanks on another background are sent.
  m.set_current_attr(CellAttr{12, 4, true});
  m.clear();
  out = r.present(kHidden, kFull);
  vt.feed(out);
  EXPECT_TRUE(shows_model(vt, m));
}

TEST(RendererUpdates, AColourIsSentOnlyWhenItChanges) {
  ScreenModel m;
  Renderer r(m);
  m.clear();
  r.present(kHidden, kFull);
  m.set_cursor(3, 1);
  print(m, "green", kGreen);
  m.set_cursor(9, 40);
  print(m, "also green", kGreen);
  m.set_cursor(12, 5);
  print(m, "grey", kGrey);
  const std::string out = r.present(kHidden, kFull);
  EXPECT_EQ(count_of(out, "\x1b[32m"), 1u) << out;
  EXPECT_EQ(count_of(out, "\x1b[37m"), 1u) << out;
  EXPECT_EQ(count_of(out, "m"), 2u) << "two colour changes and nothing else: " << out;
}

TEST(RendererUpdates, FullRepaintCostsLittleMoreThanItsCharactersAndColours) {
  ScreenModel m;
  Renderer r(m);
  draw_menu_screen(m);
  r.present(kHidden, kFull);
  r.invalidate();
  const std::string out = r.present(kHidden, kFull);

  // What the screen cannot do without: each row's text from its first to
  // its last visible character (the blanks between words are printed
  // text too), and one attribute sequence at every change of colour
  // between visible characters.
  std::size_t essential = 0;
  CellAttr last{};
  bool first = true;
  for (int row = 1; row <= kScreenRows; ++row) {
    int left = 0;
    int right = 0;
    for (int col = 1; col <= kScreenCols; ++col) {
      if (blank_code(m.cell(row, col).code)) continue;
      if (left == 0) left = col;
      right = col;
    }
    for (int col = left; left > 0 && col <= right; ++col) {
      const Cell& cell = m.cell(row, col);
      essential += blank_code(cell.code) ? 1 : cp437_glyph_utf8(cell.code).size();
      if (blank_code(cell.code)) continue;
      if (first || cell.attr != last) essential += cell.attr.blink ? 12 : 10;
      last = cell.attr;
      first = false;
    }
  }
  const std::size_t clear_cost = std::string_view("\x1b[0;37;40m\x1b[H\x1b[2J").size();
  EXPECT_LE(static_cast<double>(out.size() - clear_cost), 1.2 * static_cast<double>(essential))
      << "repaint " << out.size() << " bytes for " << essential << " essential";
  TerminalScreen vt(25, 80);
  vt.feed(out);
  EXPECT_TRUE(shows_model(vt, m));
}

TEST(RendererGlyphs, EveryCodeShowsAsItsGlyphAndNoControlByteIsSent) {
  for (const bool clear_first : {true, false}) {
    ScreenModel m;
    Renderer r(m);
    TerminalScreen vt(25, 80);
    if (clear_first) m.clear();
    for (int code = 0; code < 256; ++code) m.put_char(static_cast<std::uint8_t>(code));
    const std::string out = r.present(kHidden, kFull);
    EXPECT_TRUE(only_intended_controls(out)) << (clear_first ? "painted" : "streamed");
    if (clear_first) {
      vt.feed(out);
      EXPECT_TRUE(shows_model(vt, m));
    }
  }
}

TEST(RendererClipping, AWindowOfAnySizeShowsItsPartOfTheScreen) {
  const WindowSize sizes[] = {{25, 80}, {24, 80}, {25, 79},  {10, 20}, {1, 1},
                              {2, 80},  {24, 1},  {30, 100}, {26, 81}};
  for (const WindowSize size : sizes) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
    ScreenModel m;
    Renderer r(m);
    TerminalScreen vt(size.rows, size.cols);
    m.clear();
    // Every cell of rows 1-24 holds a character, the last column included.
    for (int row = 1; row <= kTextRows; ++row) {
      m.set_cursor(row, 1);
      for (int col = 1; col <= kScreenCols; ++col) {
        print(m, std::string(1, static_cast<char>('A' + (row + col) % 26)),
              CellAttr{static_cast<std::uint8_t>(1 + (col / 10) % 15), 0, false});
      }
    }
    std::string out = r.present(CursorMark{true, false, 24, 81}, size);
    vt.feed(out);
    EXPECT_TRUE(shows_model(vt, m));
    EXPECT_EQ(vt.cursor_row(), std::min(24, size.rows));
    EXPECT_EQ(vt.cursor_col(), std::min(80, size.cols));

    // Changes at the right edge of the window and in its last row.
    for (int row = 1; row <= kTextRows; ++row) {
      m.set_cursor(row, std::min(80, size.cols));
      print(m, "#", kYellow);
    }
    m.set_cursor(std::min(24, size.rows), 1);
    print(m, "last", kGreen);
    out = r.present(kHidden, size);
    vt.feed(out);
    EXPECT_TRUE(shows_model(vt, m));
    EXPECT_TRUE(only_intended_controls(out));
  }
}

TEST(RendererScrolling, ScrolledTextMovesWithTheTerminalsOwnScrolling) {
  ScreenModel m;
  Renderer r(m);
  TerminalScreen vt(25, 80);
  m.clear();
  for (int row = 1; row <= kTextRows; ++row) {
    print(m, "Line " + std::to_string(row) + " of the text area, long enough to cost something",
          kGrey);
    if (row < kTextRows) m.line_end();
  }
  vt.feed(r.present(kHidden, kFull));
  ASSERT_TRUE(shows_model(vt, m));

  for (const int lines : {1, 3}) {
    for (int i = 0; i < lines; ++i) {
      m.line_end();
      print(m, "New " + std::to_string(i), kYellow);
    }
    const std::string out = r.present(kHidden, kFull);
    vt.feed(out);
    EXPECT_TRUE(shows_model(vt, m));
    EXPECT_NE(out.find("\x1b[1;24r"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[r"), std::string::npos);
    EXPECT_LT(out.size(), 60u + 20u * static_cast<unsigned>(lines))
        << "scrolled rows are not drawn again";
  }

  // In a window of 20 rows the region is the window.
  TerminalScreen small(20, 80);
  Renderer r2(m);
  small.feed(r2.present(kHidden, WindowSize{20, 80}));
  m.line_end();
  print(m, "In a small window", kGreen);
  const std::string out = r2.present(kHidden, WindowSize{20, 80});
  small.feed(out);
  EXPECT_NE(out.find("\x1b[1;20r"), std::string::npos) << out;
  EXPECT_TRUE(shows_model(small, m));
}

TEST(RendererPlain, OnlyThePrintedTextAndLineEndsComeOut) {
  ScreenModel m;
  PlainTranscript r(m);
  print(m, "AB", kGreen);
  m.line_end();
  m.clear();
  print(m,
        "\x19"
        "C",
        kBlinkingYellow);
  m.echo_entry("xy");
  m.line_end();
  m.put_char(0);
  m.put_char(7);
  m.put_char(27);
  const std::string out = r.present(CursorMark{true, true, 3, 4}, kFull);
  EXPECT_EQ(out,
            "AB\n\xE2\x86\x93"
            "Cxy\n \xE2\x80\xA2\xE2\x86\x90");
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.present(CursorMark{true, false, 1, 1}, kFull), "");
  r.invalidate();
  EXPECT_EQ(r.present(kHidden, kFull), "");
  EXPECT_EQ(r.restore_bytes(), "");

  // Outside UTF-8 the transcript has the ASCII stand-ins.
  ScreenModel ascii_model;
  PlainTranscript ascii(ascii_model, false);
  print(ascii_model, "\x19\xc4\xdb\x81x", kGrey);
  ascii_model.line_end();
  EXPECT_EQ(ascii.present(kHidden, kFull), "v-#ux\n");
}

TEST(RendererStream, BeforeTheFirstClearTextFollowsTheShellsCursor) {
  ScreenModel m;
  Renderer r(m);
  TerminalScreen vt(25, 80);
  vt.feed("$ shell prompt\r\n");
  print(m, "Hello", kGrey);
  m.line_end();
  print(m, "World", kYellow);
  m.echo_entry(" typed");
  m.line_end();
  const std::string out = r.present(kHidden, kFull);
  vt.feed(out);
  EXPECT_EQ(vt.row_text(1).substr(0, 14), "$ shell prompt");
  EXPECT_EQ(vt.row_text(2).substr(0, 6), "Hello ");
  EXPECT_EQ(vt.row_text(3).substr(0, 12), "World typed ");
  EXPECT_EQ(vt.cell(3, 1).fg, 11);
  EXPECT_EQ(vt.cursor_row(), 4);
  EXPECT_EQ(vt.cursor_col(), 1);
  // No position, no erase, no query: only colours, the cursor's
  // visibility, and the step back up that keeps the bottom row free.
  const std::set<char> finals = csi_finals(out);
  EXPECT_TRUE(std::all_of(finals.begin(), finals.end(), [](char f) {
    return f == 'm' || f == 'l' || f == 'A';
  })) << out;

  // The first clear takes over the whole screen; typed text no longer streams.
  m.clear();
  print(m, "X", kGreen);
  m.echo_entry("ignored");
  const std::string painted = r.present(kHidden, kFull);
  EXPECT_NE(painted.find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_EQ(painted.find("ignored"), std::string::npos);
  vt.feed(painted);
  EXPECT_TRUE(shows_model(vt, m));
}

TEST(RendererCursorMark, ShapeAndVisibilityAreSentOnlyWhenTheyChange) {
  ScreenModel m;
  Renderer r(m);
  TerminalScreen vt(25, 80);
  m.clear();
  print_line(m, "Number? ", kGrey);
  const struct Step {
    CursorMark mark;
    std::vector<std::string> sent;
    std::vector<std::string> not_sent;
  } steps[] = {
      {kHidden, {"\x1b[?25l"}, {"\x1b[?25h"}},
      {kHidden, {}, {"\x1b[?25l"}},
      {CursorMark{true, false, 6, 3},
       {"\x1b[4 q", "\x1b[6;3H", "\x1b[?25h"},
       {"\x1b[?25l", "\x1b[2 q"}},
      {CursorMark{true, false, 6, 3}, {}, {"\x1b[4 q", "\x1b[?25h"}},
      {CursorMark{true, true, 6, 4}, {"\x1b[2 q"}, {"\x1b[?25h", "\x1b[4 q"}},
      {CursorMark{true, true, 7, 81}, {}, {"\x1b[2 q"}},
      {kHidden, {"\x1b[?25l"}, {"q"}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    const std::string out = r.present(step.mark, kFull);
    vt.feed(out);
    for (const std::string& s : step.sent)
      EXPECT_NE(out.find(s), std::string::npos) << "step " << i << ": " << out;
    for (const std::string& s : step.not_sent)
      EXPECT_EQ(out.find(s), std::string::npos) << "step " << i << ": " << out;
    if (step.sent.empty() && step.mark.visible == steps[i - 1].mark.visible &&
        step.mark.row == steps[i - 1].mark.row && step.mark.col == steps[i - 1].mark.col) {
      EXPECT_EQ(out, "") << "step " << i;
    }
    EXPECT_EQ(vt.cursor_visible(), step.mark.visible) << "step " << i;
    if (step.mark.visible) {
      EXPECT_EQ(vt.cursor_row(), step.mark.row);
      EXPECT_EQ(vt.cursor_col(), std::min(step.mark.col, 80));
      EXPECT_EQ(vt.cursor_shape(),
                step.mark.insert_shape ? CursorShape::kBlock : CursorShape::kUnderline);
    }
  }
  EXPECT_TRUE(shows_model(vt, m));
}

TEST(RendererInvalidate, TheNextPresentClearsAndPaintsEverything) {
  ScreenModel m;
  Renderer r(m);
  TerminalScreen vt(25, 80);
  draw_menu_screen(m);
  vt.feed(r.present(CursorMark{true, false, 20, 5}, kFull));
  // The terminal lost its content (a stop, another program's output).
  vt.feed("\x1b[0m\x1b[H\x1b[2Jsomething else\x1b[?25h\x1b[0 q");
  r.invalidate();
  const std::string out = r.present(CursorMark{true, false, 20, 5}, kFull);
  vt.feed(out);
  EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos) << "shape sent again";
  EXPECT_TRUE(shows_model(vt, m));
  EXPECT_EQ(vt.cursor_row(), 20);

  // A window that changed size is painted whole even without being told.
  vt.resize(30, 100);
  const std::string resized = r.present(kHidden, WindowSize{30, 100});
  EXPECT_NE(resized.find("\x1b[H\x1b[2J"), std::string::npos);
  vt.feed(resized);
  EXPECT_TRUE(shows_model(vt, m));
}

TEST(RendererRestore, RestoreBytesResetColourAndShowTheCursorAtTheModelsCursor) {
  ScreenModel m;
  Renderer r(m);
  EXPECT_EQ(r.restore_bytes(), "\x1b[0m\x1b[J\x1b[?25h")
      << "the screen is not known: the cursor stays";
  m.clear();
  print(m, std::string(80, 'x'), kGrey);
  m.line_end();
  print(m, std::string(80, 'y'), kGrey);
  r.present(kHidden, kFull);
  EXPECT_EQ(m.cursor_col(), 81);
  EXPECT_EQ(r.restore_bytes(), "\x1b[3H\x1b[0m\x1b[J\x1b[2;80H\x1b[?25h");
}

// Drives a model with a deterministic mix of everything the programs do and
// checks after every update that the terminal shows exactly the model.
// Every erase (a clear, the end of the screen, a line, the scroll of a
// region) must come while the terminal is in its own colours: that is what
// a terminal without bce fills erased cells with whatever is set, and
// libvterm, which erases in the current colours, then shows the same.
::testing::AssertionResult erases_only_in_default_colours(std::string_view out) {
  bool default_colours = false;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\x1b' || out[i + 1] != '[') continue;
    std::size_t end = i + 2;
    while (end < out.size() && out[end] >= 0x20 && out[end] <= 0x3f) ++end;
    if (end >= out.size()) break;
    const std::string_view params = out.substr(i + 2, end - i - 2);
    const char final_byte = out[end];
    if (final_byte == 'm') default_colours = params == "0" || params.empty();
    const bool scroll_region = final_byte == 'r' && !params.empty();
    if ((final_byte == 'J' || final_byte == 'K' || scroll_region) && !default_colours)
      return ::testing::AssertionFailure()
             << "erase in a colour at " << i << ": " << params << final_byte;
    i = end;
  }
  return ::testing::AssertionSuccess();
}

TEST(RendererFrames, RandomScreensMatchTheTerminalAfterEveryUpdate) {
  const WindowSize sizes[] = {{25, 80},  {25, 80}, {24, 80}, {20, 60},
                              {30, 100}, {25, 80}, {12, 80}, {25, 40}};
  const TerminalTraits kinds[] = {kXterm, kNoBce, kNoBceAscii, kCursorColour};
  int terminal_scrolls = 0;
  for (unsigned variant = 1; variant <= std::size(sizes) * std::size(kinds); ++variant) {
    const WindowSize size = sizes[(variant - 1) % std::size(sizes)];
    const TerminalTraits traits = kinds[(variant - 1) / std::size(sizes)];
    SCOPED_TRACE("variant " + std::to_string(variant));
    std::mt19937 rng(variant);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    ScreenModel m;
    Renderer r(m, traits);
    TerminalScreen vt(size.rows, size.cols);
    bool known = false;
    for (int step = 0; step < 3000; ++step) {
      const int op = pick(100);
      if (op < 60) {
        m.put_char(static_cast<std::uint8_t>(pick(4) == 0 ? pick(256) : 32 + pick(95)));
      } else if (op < 70) {
        m.line_end();
      } else if (op < 78) {
        m.set_current_attr(CellAttr{static_cast<std::uint8_t>(pick(16)),
                                    static_cast<std::uint8_t>(pick(3) == 0 ? pick(8) : 0),
                                    pick(5) == 0});
      } else if (op < 80) {
        if (pick(6) == 0 || !known) {
          m.clear();
          known = true;
        } else {
          m.line_end();
        }
      } else if (op < 84) {
        m.set_cursor(1 + pick(24), 1 + pick(81));
      } else if (op < 86) {
        m.print_item(
            std::string(static_cast<std::size_t>(pick(120)), static_cast<char>('a' + pick(26))));
      } else if (op < 87 && known) {
        vt.feed("\x1b[0m\x1b[H\x1b[2Jjunk");
        r.invalidate();
      } else if (op < 96) {
        const CursorMark mark{pick(2) == 0, pick(2) == 0, 1 + pick(24), 1 + pick(81)};
        const std::string out = r.present(mark, size);
        if (out.find("\x1b[r") != std::string::npos) ++terminal_scrolls;
        ASSERT_TRUE(only_intended_controls(out, !traits.utf8));
        if (!traits.erases_in_current_colour) {
          ASSERT_TRUE(erases_only_in_default_colours(out));
        }
        vt.feed(out);
        if (known) {
          ASSERT_TRUE(shows_model(vt, m, traits.utf8))
              << "step " << step << " " << ::testing::PrintToString(out);
          if (mark.visible) {
            ASSERT_EQ(vt.cursor_row(), std::min(mark.row, size.rows));
            ASSERT_EQ(vt.cursor_col(), std::min({mark.col, 80, size.cols}));
          }
        }
        ASSERT_EQ(vt.cursor_visible(), mark.visible);
      }
    }
  }
  EXPECT_GT(terminal_scrolls, 10) << "the mix must exercise the terminal's scrolling";
}

TEST(RendererTraits, WithoutBceEveryCellIsPaintedAndErasedOnlyInTheTerminalsColours) {
  // The menu, a scroll of the text area, a clear while blinking yellow is
  // set, a repaint after the terminal lost its content, and a window
  // notice: in each the terminal ends up showing every cell in its colour.
  ScreenModel m;
  Renderer r(m, kNoBce);
  TerminalScreen vt(25, 80);
  std::string all;
  auto present = [&](const char* what) {
    SCOPED_TRACE(what);
    const std::string out = r.present(kHidden, kFull);
    all += out;
    vt.feed(out);
    EXPECT_TRUE(shows_model(vt, m));
  };
  draw_menu_screen(m);
  present("menu");
  for (int i = 0; i < 30; ++i) print_line(m, "scrolling " + std::to_string(i), kYellow);
  present("scrolled");
  m.set_current_attr(kBlinkingYellow);
  m.clear();
  print_line(m, "SKIN FOLDER 109E (109E3)", kBlinkingYellow);
  present("cleared while blinking");
  r.invalidate();
  vt.feed("\x1b[0m\x1b[H\x1b[2Jsomething else");
  present("repainted");
  TerminalScreen small(10, 40);
  const std::string notice = r.present_notice({"too small", "really"}, WindowSize{10, 40});
  all += notice;
  small.feed(notice);
  for (int row = 1; row <= 10; ++row) {
    for (int col = 1; col <= 40; ++col)
      EXPECT_EQ(small.cell(row, col).bg, 0) << "notice cell " << row << "," << col;
  }
  EXPECT_TRUE(erases_only_in_default_colours(all));
}

TEST(RendererTraits, TheCursorColourIsSetOnlyWhereTheTerminalTakesIt) {
  const std::string set = "\x1b]12;";
  const std::string reset = "\x1b]112\a";
  for (const TerminalTraits traits : {kXterm, kCursorColour, kNoBceAscii}) {
    SCOPED_TRACE(traits.sets_cursor_colour);
    ScreenModel m;
    Renderer r(m, traits);
    TerminalScreen vt(25, 80);
    m.clear();
    print(m, "Number? ", kGrey);
    std::string shown = r.present(kHidden, kFull);
    EXPECT_EQ(count_of(shown, set), 0u) << "not before the typed-line cursor shows";
    shown += r.present(CursorMark{true, false, 1, 9}, kFull);
    shown += r.present(CursorMark{true, true, 1, 9}, kFull);
    vt.feed(shown);
    EXPECT_TRUE(shows_model(vt, m)) << "an OSC must not reach the screen as text";
    EXPECT_EQ(count_of(shown, set), traits.sets_cursor_colour ? 1u : 0u) << shown;
    EXPECT_EQ(count_of(r.restore_bytes(), reset), traits.sets_cursor_colour ? 1u : 0u);
    EXPECT_EQ(count_of(r.restore_bytes(), set), 0u);
    // After a stop the terminal had its own colour back: set it again.
    r.invalidate();
    EXPECT_EQ(count_of(r.present(CursorMark{true, false, 1, 9}, kFull), set),
              traits.sets_cursor_colour ? 1u : 0u);
  }
}

// Giving the terminal back: the text stays in its colours; every cell
// after it, and the cursor's, take the terminal's own colours; the cursor
// stands at the model's cursor.
TEST(RendererRestore, TheCellsAfterTheLastTextGetTheTerminalsOwnColours) {
  struct Case {
    const char* what;
    int text_rows;               // rows of 80 characters printed
    std::string last_row;        // then this text
    int cursor_row, cursor_col;  // the model's cursor set afterwards (0: where printing left it)
    WindowSize window;
    int erased_from_row, erased_from_col;  // 0: nothing is erased
  };
  const Case cases[] = {
      {"cursor after the text", 3, "Number? ", 0, 0, kFull, 4, 9},
      {"editing position inside the entry", 3, "Number? 12345", 4, 10, kFull, 4, 14},
      {"full row", 4, "", 0, 0, kFull, 5, 1},
      {"text to the window's end", 24, "", 0, 0, WindowSize{24, 80}, 0, 0},
      {"text to the screen's end, larger window", 24, "", 0, 0, WindowSize{30, 100}, 25, 1},
      {"a wider window", 3, "Number? ", 0, 0, WindowSize{40, 120}, 4, 9},
      {"a wider window of the screen's height", 24, "", 0, 0, WindowSize{25, 120}, 25, 1},
  };
  for (const TerminalTraits traits : {kXterm, kNoBce}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (traits.erases_in_current_colour ? "" : ", no bce"));
      ScreenModel m;
      Renderer r(m, traits);
      TerminalScreen vt(c.window.rows, c.window.cols);
      m.clear();
      for (int i = 0; i < c.text_rows; ++i) {
        print(m, std::string(80, static_cast<char>('a' + i)), kGreen);
        if (i + 1 < c.text_rows || !c.last_row.empty()) m.line_end();
      }
      print(m, c.last_row, kYellow);
      if (c.cursor_row > 0) m.set_cursor(c.cursor_row, c.cursor_col);
      vt.feed(r.present(kHidden, c.window));
      ASSERT_TRUE(shows_model(vt, m));
      vt.feed(r.restore_bytes());
      EXPECT_TRUE(vt.cursor_visible());
      EXPECT_EQ(vt.cursor_row(), std::min(m.cursor_row(), c.window.rows));
      EXPECT_EQ(vt.cursor_col(), std::min(m.cursor_col(), 80));
      const int erased_from = c.erased_from_row == 0
                                  ? c.window.rows * c.window.cols
                                  : (c.erased_from_row - 1) * c.window.cols + c.erased_from_col - 1;
      for (int row = 1; row <= c.window.rows; ++row) {
        for (int col = 1; col <= c.window.cols; ++col) {
          const int at = (row - 1) * c.window.cols + col - 1;
          const ScreenCell got = vt.cell(row, col);
          if (at >= erased_from || col > kScreenCols) {
            ASSERT_EQ(got.bg, -1) << row << "," << col << " keeps a colour";
            ASSERT_EQ(got.ch, U' ') << row << "," << col;
          } else if (row <= kScreenRows) {
            ASSERT_EQ(got.bg, 0) << row << "," << col << " lost its colour";
            if (!blank_code(m.cell(row, col).code)) {
              ASSERT_EQ(got.ch, code_point_of(m.cell(row, col).code)) << row << "," << col;
            }
          }
        }
      }
      // Nothing is left to change the shell's colours.
      EXPECT_NE(r.restore_bytes().find("\x1b[0m"), std::string::npos);
    }
  }
}

// A signal's end or stop: the same give-back, with the cursor at the start
// of the row after the text, blank in the terminal's own colours, so that
// the shell's words neither wrap at the window's edge nor cover the text.
TEST(RendererRestore, ASignalsGiveBackLeavesTheCursorOnAFreshRow) {
  struct Case {
    const char* what;
    int text_rows;
    std::string last_row;
    WindowSize window;
    int row;  // where the cursor ends, in column 1
  };
  const Case cases[] = {
      {"behind a prompt in column 79", 23, std::string(77, '-') + "? ", kFull, 25},
      {"after a full row", 3, "", kFull, 4},
      {"in a wider window", 2, "Choice? ", WindowSize{40, 120}, 4},
      {"text to the window's end: one row scrolled in", 24, "", WindowSize{24, 80}, 24},
  };
  for (const TerminalTraits traits : {kXterm, kNoBce}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (traits.erases_in_current_colour ? "" : ", no bce"));
      ScreenModel m;
      Renderer r(m, traits);
      TerminalScreen vt(c.window.rows, c.window.cols);
      m.clear();
      for (int i = 0; i < c.text_rows; ++i) {
        print(m, std::string(80, static_cast<char>('a' + i)), kGreen);
        if (i + 1 < c.text_rows || !c.last_row.empty()) m.line_end();
      }
      print(m, c.last_row, kYellow);
      vt.feed(r.present(CursorMark{true, false, m.cursor_row(), m.cursor_col()}, c.window));
      vt.feed(r.interrupted_restore_bytes());
      EXPECT_EQ(vt.cursor_row(), c.row);
      EXPECT_EQ(vt.cursor_col(), 1);
      EXPECT_TRUE(vt.cursor_visible());
      for (int col = 1; col <= c.window.cols; ++col)
        ASSERT_EQ(vt.cell(c.row, col).bg, -1) << "the fresh row keeps a colour at " << col;
      EXPECT_EQ(vt.row_text_trimmed(c.row), "");
      // The text stays (one row higher where a row was scrolled in).
      const int shift = c.row == c.window.rows && c.text_rows >= c.window.rows ? 1 : 0;
      EXPECT_EQ(vt.row_text_trimmed(2 - shift), std::string(80, 'b'));
    }
  }
}

// The cursor's style: a program that never showed the typed-line cursor
// sends no style at all; one that did gives back the style the terminal
// said it had, else the one its terminfo entry names, else none. The
// question goes once, just before the first style is set.
TEST(RendererCursorStyle, TheStyleIsGivenBackOnlyWhereItWasChangedAndAsTheTerminalHadIt) {
  constexpr std::string_view kAsk = "\x1bP$q q\x1b\\";
  struct Case {
    const char* what;
    bool asks;
    int style_reset;
    const char* answer;  // nullptr: none comes
    const char* given_back;
  };
  const Case cases[] = {
      {"answered: a steady block", true, 1, "P1$r2 q", "\x1b[2 q"},
      {"answered: a blinking bar", true, 2, "P1$r5 q", "\x1b[5 q"},
      {"asked, no answer: terminfo's Se", true, 2, nullptr, "\x1b[2 q"},
      {"not asked: terminfo's Se", false, 0, nullptr, "\x1b[0 q"},
      {"an answer of an invalid request is no style", true, 2, "P0$r", "\x1b[2 q"},
      {"an answer that was not asked for", false, 2, "P1$r4 q", "\x1b[2 q"},
      {"no Se and no answer: nothing", true, -1, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalTraits traits = kXterm;
    traits.asks_cursor_style = c.asks;
    traits.cursor_style_reset = c.style_reset;
    ScreenModel m;
    Renderer r(m, traits);
    m.clear();
    print(m, "Number? ", kGrey);
    std::string shown = r.present(kHidden, kFull);
    EXPECT_EQ(count_of(shown, " q"), 0u) << "no style while no cursor shows";
    EXPECT_EQ(count_of(r.restore_bytes(), " q"), 0u) << "nothing to give back yet";
    shown = r.present(CursorMark{true, false, 1, 9}, kFull);
    EXPECT_EQ(count_of(shown, kAsk), c.asks ? 1u : 0u) << shown;
    if (c.asks) {
      EXPECT_LT(shown.find(kAsk), shown.find("\x1b[4 q")) << "asked before it changes";
    }
    if (c.answer != nullptr) r.take_answer(c.answer);
    shown = r.present(CursorMark{true, true, 1, 9}, kFull);
    EXPECT_EQ(count_of(shown, kAsk), 0u) << "asked once";
    const std::string back = r.restore_bytes();
    std::string style;
    if (const std::size_t at = back.find(" q"); at != std::string::npos)
      style = back.substr(0, at + 2);
    EXPECT_EQ(style, c.given_back) << back;
    EXPECT_EQ(r.interrupted_restore_bytes().substr(0, style.size()), style);
  }
}

// The cursor's colour: set to light grey while the typed-line cursor shows
// only where the terminal's own can be given back: by the colour it said it
// had, or by OSC 112. A terminal that takes neither keeps its own colour.
TEST(RendererCursorColour, TheColourIsSetOnlyWhereItsOwnCanBeGivenBack) {
  const std::string kSet = "\x1b]12;rgb:c0/c0/c0\a";
  const std::string kAsk = "\x1b]12;?\a";
  struct Case {
    const char* what;
    bool resets, asks, through_screen;
    const char* answer;
    bool set_at_once, set_after_answer;
    std::string given_back;
  };
  const Case cases[] = {
      {"xterm: OSC 112, answered", true, true, false, "]12;rgb:0000/0000/0000", true, true,
       "\x1b]12;rgb:0000/0000/0000\a"},
      {"xterm: OSC 112, no answer", true, true, false, nullptr, true, true, "\x1b]112\a"},
      {"st: answered, no OSC 112", false, true, false, "]12;rgb:cccc/cccc/cccc", false, true,
       "\x1b]12;rgb:cccc/cccc/cccc\a"},
      {"urxvt: neither", false, true, false, nullptr, false, false, ""},
      {"not asked, no OSC 112", false, false, false, "]12;#ffffff", false, false, ""},
      {"a question for an answer", false, true, false, "]12;?", false, false, ""},
      {"an answer with a control byte", false, true, false, "]12;red\x1b[2J", false, false, ""},
      {"GNU screen: through its passthrough", false, true, true, "]12;rgb:ffff/0000/0000", false,
       true, "\x1bP\x1b]12;rgb:ffff/0000/0000\a\x1b\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalTraits traits = kXterm;
    traits.sets_cursor_colour = true;
    traits.resets_cursor_colour = c.resets;
    traits.asks_cursor_colour = c.asks;
    traits.cursor_colour_through_screen = c.through_screen;
    ScreenModel m;
    Renderer r(m, traits);
    TerminalScreen vt(25, 80);
    m.clear();
    print(m, "Number? ", kGrey);
    std::string shown = r.present(CursorMark{true, false, 1, 9}, kFull);
    const std::string ask = c.through_screen ? "\x1bP" + kAsk + "\x1b\\" : kAsk;
    const std::string set = c.through_screen ? "\x1bP" + kSet + "\x1b\\" : kSet;
    EXPECT_EQ(count_of(shown, ask), c.asks ? 1u : 0u) << shown;
    EXPECT_EQ(count_of(shown, set), c.set_at_once ? 1u : 0u) << shown;
    if (c.asks && c.set_at_once) {
      EXPECT_LT(shown.find(ask), shown.find(set)) << "asked before it changes";
    }
    if (c.answer != nullptr) r.take_answer(c.answer);
    const std::string later = r.present(CursorMark{true, false, 1, 9}, kFull);
    EXPECT_EQ(count_of(shown + later, set), c.set_after_answer ? 1u : 0u) << later;
    EXPECT_EQ(count_of(later, ask), 0u) << "asked once";
    vt.feed(shown + later);
    EXPECT_TRUE(shows_model(vt, m)) << "no sequence reaches the screen as text";
    // After the cursor style, before the cursor's move: the colour.
    for (const std::string& back : {r.restore_bytes(), r.interrupted_restore_bytes()}) {
      ASSERT_TRUE(back.starts_with("\x1b[0 q")) << back;
      const std::string colour = back.substr(5, back.find("\x1b[", 5) - 5);
      EXPECT_EQ(colour, c.given_back) << back;
    }
  }
}

TEST(RendererTraits, OutsideUtf8EveryGlyphComesAsItsAsciiStandIn) {
  ScreenModel m;
  Renderer r(m, kNoBceAscii);
  TerminalScreen vt(25, 80);
  m.clear();
  for (int code = 0; code < 256; ++code) m.put_char(static_cast<std::uint8_t>(code));
  const std::string out = r.present(kHidden, kFull);
  EXPECT_TRUE(only_intended_controls(out, true));
  vt.feed(out);
  EXPECT_TRUE(shows_model(vt, m, false));
  EXPECT_EQ(vt.cell(1, 26).ch, U'v') << "the down arrow";
  // The same before the first clear, when text streams at the shell's cursor.
  ScreenModel streamed;
  Renderer first(streamed, kNoBceAscii);
  print(streamed, "\x19\xb3\xdb\x82", kYellow);
  const std::string streamed_out = first.present(kHidden, kFull);
  EXPECT_NE(streamed_out.find("v|#e"), std::string::npos) << streamed_out;
  EXPECT_TRUE(only_intended_controls(streamed_out, true));
}

}  // namespace
}  // namespace addon

namespace addon {
namespace {

constexpr TerminalTraits kNoBlinking{.sets_cursor_colour = true,
                                     .shows_blinking = false};  // urxvt's kind

// Whether any SGR sequence in the output names parameter 5 (blinking).
bool sets_blinking(std::string_view out) {
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\x1b' || out[i + 1] != '[') continue;
    std::size_t end = i + 2;
    while (end < out.size() && out[end] >= 0x20 && out[end] <= 0x3f) ++end;
    if (end >= out.size()) break;
    if (out[end] == 'm') {
      const std::string params = ";" + std::string(out.substr(i + 2, end - i - 2)) + ";";
      if (params.find(";5;") != std::string::npos) return true;
    }
    i = end;
  }
  return false;
}

// Where the terminal cannot blink, the program does: no blinking attribute
// is ever sent, the text shows steady and blank by turns, each turn sends
// only the blinking cells, and an end in the blank phase draws them back.
TEST(RendererProgramBlink, BlinkingTextAlternatesWithBlanksWithoutTheAttribute) {
  for (const TerminalTraits traits : {kNoBlinking, TerminalTraits{.erases_in_current_colour = false,
                                                   .utf8 = false,
                                                   .shows_blinking = false}}) {
    SCOPED_TRACE(traits.erases_in_current_colour ? "bce" : "no bce, ASCII");
    ScreenModel m;
    Renderer r(m, traits);
    TerminalScreen vt(25, 80);
    EXPECT_FALSE(r.has_text_to_blink()) << "nothing is drawn yet";
    draw_menu_screen(m);
    m.set_cursor(12, 60);
    print(m, "SKIN", kBlinkingYellow);
    std::string out = r.present(kHidden, kFull);
    vt.feed(out);
    EXPECT_TRUE(shows_model(vt, m, traits.utf8, Blinking::kTextShown));
    EXPECT_TRUE(r.has_text_to_blink());

    std::string all = out;
    for (int turn = 0; turn < 4; ++turn) {
      const bool shown = turn % 2 == 1;
      r.show_blinking_text(shown);
      out = r.present(kHidden, kFull);
      all += out;
      vt.feed(out);
      EXPECT_TRUE(
          shows_model(vt, m, traits.utf8, shown ? Blinking::kTextShown : Blinking::kTextBlank))
          << "turn " << turn;
      // "Choose a folder" and "SKIN": 19 glyphs, two runs, a colour each.
      EXPECT_LE(out.size(), 19u + 2 * 8 + 2 * 12) << "turn " << turn << ": " << out;
      EXPECT_EQ(r.present(kHidden, kFull), "") << "nothing more until the next turn";
    }
    EXPECT_FALSE(sets_blinking(all)) << "the blinking attribute was sent";

    // A signal's end in the blank phase leaves the text readable.
    r.show_blinking_text(false);
    vt.feed(r.present(kHidden, kFull));
    ASSERT_TRUE(shows_model(vt, m, traits.utf8, Blinking::kTextBlank));
    vt.feed(r.restore_bytes());
    EXPECT_EQ(vt.row_text_trimmed(12).substr(0, 63).back(), 'N') << vt.row_text_trimmed(12);
    std::string text;
    for (int row = 1; row <= 25; ++row) text += vt.row_text_trimmed(row) + "\n";
    EXPECT_NE(text.find("Choose a folder"), std::string::npos) << text;

    // Once the blinking text is gone nothing is left to blink.
    m.clear();
    r.present(kHidden, kFull);
    EXPECT_FALSE(r.has_text_to_blink());
  }
}

TEST(RendererProgramBlink, WhereTheTerminalBlinksNothingChangesWithThePhase) {
  ScreenModel m;
  Renderer r(m);
  TerminalScreen vt(25, 80);
  draw_menu_screen(m);
  vt.feed(r.present(kHidden, kFull));
  EXPECT_FALSE(r.has_text_to_blink());
  r.show_blinking_text(false);
  EXPECT_EQ(r.present(kHidden, kFull), "");
  EXPECT_TRUE(shows_model(vt, m));
  EXPECT_EQ(r.restore_bytes().find("Choose"), std::string::npos);
}

// Where the terminal's own cursor cannot be made to show (its colour can
// be neither set nor asked for), the typed-line cursor is a cell drawn by
// the program: in reverse video in insert mode, underlined in overwrite
// mode, the terminal's cursor hidden. After every key only the mark's cell
// carries the attribute, every cell shows the model, and every end leaves
// the cells plain and the terminal's cursor shown.
constexpr TerminalTraits kOwnMark{.sets_cursor_colour = true,
                                  .shows_blinking = false,
                                  .asks_cursor_colour = true,
                                  .asks_cursor_style = true,
                                  .cursor_style_reset = 2,
                                  .draws_cursor_mark = true};  // urxvt's kind

// No cell is marked but (row, col), which is reversed in insert mode and
// underlined otherwise; row 0: none at all.
::testing::AssertionResult marked_only(const TerminalScreen& vt, int row, int col, bool insert) {
  std::string report;
  for (int r = 1; r <= vt.rows(); ++r) {
    for (int c = 1; c <= vt.cols(); ++c) {
      const ScreenCell got = vt.cell(r, c);
      const bool here = r == row && c == col;
      if (got.reverse != (here && insert) || got.underline != (here && !insert))
        report += " (" + std::to_string(r) + "," + std::to_string(c) + ")" +
                  (got.reverse ? " reverse" : "") + (got.underline ? " underline" : "");
    }
  }
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "marks at" << report;
}

Key editor_key(std::string_view name) {
  if (name == "Ins") return Key::extended(scan::kInsert);
  if (name == "Left") return Key::extended(scan::kLeft);
  if (name == "Right") return Key::extended(scan::kRight);
  if (name == "Home") return Key::extended(scan::kHome);
  if (name == "End") return Key::extended(scan::kEnd);
  if (name == "Del") return Key::extended(scan::kDelete);
  if (name == "BS") return Key::character(8);
  if (name == "Esc") return Key::character(27);
  if (name == "Enter") return Key::character(13);
  return Key::character(static_cast<std::uint8_t>(name[0]));
}

TEST(RendererOwnMark, TheMarkFollowsTheTypedLineCursorAndEveryEndLeavesNone) {
  struct Case {
    const char* what;
    int prompt_row, prompt_col;
    std::vector<std::string_view> keys;
  };
  const Case cases[] = {
      {"typing, moving, insert, Esc",
       1,
       1,
       {"1", "2", "3", "Left", "Left", "Ins", "9", "Home", "Del", "Ins", "7", "End", "BS", "Esc",
        "4", "Ins", "Esc", "5"}},
      {"at the row's end and scrolling",
       24,
       71,
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "Left", "Ins", "j", "k", "Home", "Esc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenModel m;
    Renderer r(m, kOwnMark);
    TerminalScreen vt(25, 80);
    m.clear();
    draw_menu_screen(m);
    m.set_cursor(c.prompt_row, c.prompt_col);
    print(m, "? ", kGrey);
    LineEditor editor(m);
    std::string sent;
    auto step = [&](std::string_view key) {
      SCOPED_TRACE(std::string(key));
      if (!key.empty()) {
        EXPECT_EQ(editor.feed(editor_key(key)), LineEditor::Result::kEditing);
      }
      const CursorMark mark{true, editor.insert_mode(), editor.mark_row(), editor.mark_col()};
      const std::string out = r.present(mark, kFull);
      sent += out;
      vt.feed(out);
      EXPECT_TRUE(shows_model(vt, m, true, Blinking::kTextShown));
      EXPECT_TRUE(marked_only(vt, mark.row, mark.col, mark.insert_shape));
      EXPECT_FALSE(vt.cursor_visible());
      // Neither the cursor's colour nor its style is touched: nothing to
      // give back, and nothing asked that the terminal never answers.
      EXPECT_EQ(out.find("\x1b]"), std::string::npos) << out;
      EXPECT_EQ(out.find(" q"), std::string::npos) << out;
      EXPECT_FALSE(r.awaits_answer());
      // The mark that stays costs nothing; one that moves, its two cells.
      EXPECT_EQ(r.present(mark, kFull), "");
    };
    step("");
    for (const std::string_view key : c.keys) step(key);

    // Every end, from where the mark shows: the give-backs, a signal's
    // among them, and the window notice.
    for (const std::string& back : {r.restore_bytes(), r.interrupted_restore_bytes()}) {
      TerminalScreen end(25, 80);
      end.feed(sent + back);
      EXPECT_TRUE(marked_only(end, 0, 0, false)) << back;
      EXPECT_TRUE(end.cursor_visible());
    }
    TerminalScreen end(25, 80);
    end.feed(sent + r.present_notice({"The window is too small."}, WindowSize{10, 40}) +
             r.restore_bytes());
    EXPECT_TRUE(marked_only(end, 0, 0, false));
    EXPECT_TRUE(end.cursor_visible());
    // Back from the notice, the mark shows again; an entered line leaves
    // none, the terminal's cursor hidden, and no mark to give back.
    step("");
    EXPECT_EQ(editor.feed(editor_key("Enter")), LineEditor::Result::kEntered);
    const std::string out = r.present(kHidden, kFull);
    vt.feed(out);
    EXPECT_TRUE(shows_model(vt, m, true, Blinking::kTextShown));
    EXPECT_TRUE(marked_only(vt, 0, 0, false));
    EXPECT_FALSE(vt.cursor_visible());
    const std::string back = r.restore_bytes();
    EXPECT_EQ(back.find(ansi::kReverseOn), std::string::npos);
    vt.feed(back);
    EXPECT_TRUE(vt.cursor_visible());
  }
}

// The mark's cell blinks by the program's turns too, and a repaint (a
// stop and continue) or another window size draws it once, where it is.
TEST(RendererOwnMark, TheMarkSurvivesBlinkingRepaintsAndResizes) {
  ScreenModel m;
  Renderer r(m, kOwnMark);
  TerminalScreen vt(25, 80);
  draw_menu_screen(m);  // ends on a blinking prompt, on row 19
  const CursorMark on_blinking{true, true, 19, 3};
  std::string sent = r.present(on_blinking, kFull);
  vt.feed(sent);
  EXPECT_TRUE(marked_only(vt, 19, 3, true));
  r.show_blinking_text(false);
  std::string out = r.present(on_blinking, kFull);
  sent += out;
  vt.feed(out);
  EXPECT_TRUE(shows_model(vt, m, true, Blinking::kTextBlank));
  EXPECT_TRUE(marked_only(vt, 19, 3, true)) << "the blank phase keeps the mark";
  EXPECT_EQ(vt.cell(19, 3).ch, U' ');
  // A signal's end in the blank phase: the glyphs back, no mark.
  TerminalScreen end(25, 80);
  end.feed(sent + r.interrupted_restore_bytes());
  EXPECT_TRUE(marked_only(end, 0, 0, false));
  EXPECT_EQ(end.row_text_trimmed(19), "Choose a folder") << end.screen_text();
  r.show_blinking_text(true);
  r.invalidate();
  out = r.present(on_blinking, kFull);
  EXPECT_EQ(count_of(out, ansi::kReverseOn), 1u) << "drawn once after the repaint";
  vt.feed(out);
  EXPECT_TRUE(marked_only(vt, 19, 3, true));
  EXPECT_EQ(vt.cell(19, 3).ch, U'o');
  // In a narrower window the mark stands in its last column.
  vt.resize(25, 60);
  vt.feed(r.present(CursorMark{true, false, 25, 70}, WindowSize{25, 60}));
  EXPECT_TRUE(marked_only(vt, 25, 60, false));
  vt.resize(25, 80);
  vt.feed(r.present(CursorMark{true, false, 25, 70}, kFull));
  EXPECT_TRUE(marked_only(vt, 25, 70, false));
  EXPECT_TRUE(shows_model(vt, m, true, Blinking::kTextShown));
  // The cheapest way to a change may draw the cells before it again, the
  // mark's among them: it is drawn once more.
  const CursorMark stays{true, true, 5, 3};
  vt.feed(r.present(stays, kFull));
  m.set_cursor(4, 70);
  print(m, "#", kGrey);
  m.set_cursor(5, 4);
  print(m, "#", kGrey);
  out = r.present(stays, kFull);
  vt.feed(out);
  EXPECT_NE(out.find("\r\n   #"), std::string::npos) << out;
  EXPECT_TRUE(marked_only(vt, 5, 3, true)) << out;
  EXPECT_TRUE(shows_model(vt, m, true, Blinking::kTextShown));
}

}  // namespace
}  // namespace addon
