// The escape sequences the renderer sends to a terminal: colours, cursor
// moves, the screen clear, the scroll region and the cursor mark's shape.
// Only sequences that xterm, the Linux console and their descendants share,
// apart from the cursor's colour, which is sent only to terminals known to
// take it.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen_model.h"

namespace addon::ansi {

inline constexpr std::string_view kResetAttributes = "\x1b[0m";
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
inline constexpr std::string_view kEraseBelow =
    "\x1b[J";  // from the cursor to the end of the screen
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kUnderlineCursor = "\x1b[4 q";
inline constexpr std::string_view kBlockCursor = "\x1b[2 q";
// The typed-line cursor drawn as a cell (where the terminal's own cannot
// be made to show): reverse video or an underline, on and off again.
inline constexpr std::string_view kReverseOn = "\x1b[7m";
inline constexpr std::string_view kReverseOff = "\x1b[27m";
inline constexpr std::string_view kUnderlineOn = "\x1b[4m";
inline constexpr std::string_view kUnderlineOff = "\x1b[24m";
// The question for the terminal's cursor style (DECRQSS of DECSCUSR),
// answered as DCS 1 $ r n SP q ST.
inline constexpr std::string_view kAskCursorStyle = "\x1bP$q q\x1b\\";
inline constexpr std::string_view kResetScrollRegion = "\x1b[r";
inline constexpr std::string_view kBell = "\a";
// The cursor's colour: light grey, the normal text colour, and the
// terminal's own given back (OSC 12 and OSC 112).
inline constexpr std::string_view kSetCursorColour = "\x1b]12;rgb:c0/c0/c0\a";
inline constexpr std::string_view kResetCursorColour = "\x1b]112\a";
// The question for the terminal's cursor colour, answered as
// OSC 12 ; <colour> ST (or BEL).
inline constexpr std::string_view kAskCursorColour = "\x1b]12;?\a";
// Erase from the cursor to the end of its row, and one row down.
inline constexpr std::string_view kEraseRight = "\x1b[K";
inline constexpr std::string_view kCursorDown = "\x1b[B";
// GNU screen's passthrough: what stands between them goes unchanged to
// the terminal screen runs in.
inline constexpr std::string_view kScreenPassthroughStart = "\x1bP";
inline constexpr std::string_view kScreenPassthroughEnd = "\x1b\\";

// Where a PC colour number 0-15 stands in a terminal's 16-colour palette:
// ANSI numbers colours red-green-blue as bits 0-2, the PC blue-green-red,
// so PC 1 (blue) is 4 and PC 14 (yellow) is 11.
int palette_index(int pc_colour);
// The ANSI colour code of a PC colour number: foreground 0-15 gives 30-37
// and 90-97, background 0-7 gives 40-47 (PC 1 is blue, ANSI 34).
int foreground_code(int pc_colour);
int background_code(int pc_colour);

// One complete attribute, reset first so that nothing else stays on:
// "\x1b[0;5;93;40m" for blinking yellow on black.
void append_attribute(std::string& out, CellAttr attr);
// From one known attribute to another, naming only what changes (blink on
// or off, foreground, background): "\x1b[97m" when only the foreground
// differs. Nothing when they are the same. Both normalized (fg 0-15, bg 0-7).
void append_attribute_change(std::string& out, CellAttr from, CellAttr to);
// Absolute cursor position, rows and columns from 1, in its shortest form.
void append_cursor_position(std::string& out, int row, int col);
// Cursor forward or back by n columns on the same row ("\x1b[3C").
void append_cursor_forward(std::string& out, int n);
void append_cursor_back(std::string& out, int n);
// Scrolling region of rows top to bottom ("\x1b[1;24r").
void append_scroll_region(std::string& out, int top, int bottom);
// The cursor style n of DECSCUSR ("\x1b[2 q", a steady block).
void append_cursor_style(std::string& out, int style);

}  // namespace addon::ansi
