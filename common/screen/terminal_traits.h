// What the screen's output knows of the terminal it goes to: the size of
// its window and what it can be relied on to do. Plain values, decided by
// the platform (the terminal's port) and taken by the renderer.
#pragma once

namespace addon {

struct WindowSize {
  int rows = 25;
  int cols = 80;
};

// What the terminal at the other end can be relied on to do beyond what
// every terminal of the xterm family does. The defaults are what the
// Windows console's cell image does.
struct TerminalTraits {
  // Erasing (a clear, a scroll) fills cells with the current background.
  // Without it erased cells take the terminal's own default colours, so
  // every cell must be painted in its colour.
  bool erases_in_current_colour = true;
  // The cursor's colour can be set (OSC 12).
  bool sets_cursor_colour = false;
  // The terminal's character set is UTF-8. Otherwise only ASCII may be
  // sent, and every byte typed is one character.
  bool utf8 = true;
  // Text sent with the blinking attribute (SGR 5) blinks. Otherwise the
  // attribute is never sent (some terminals draw it as a bright
  // background) and the console blinks such text itself.
  bool shows_blinking = true;
  // The terminal's own cursor colour comes back with OSC 112.
  bool resets_cursor_colour = false;
  // The terminal answers OSC 12 ; ? with its cursor colour, or ignores it
  // without a trace; and the same for DECRQSS of the cursor style. The
  // answers come with the keys, whenever they arrive.
  bool asks_cursor_colour = false;
  bool asks_cursor_style = false;
  // The cursor colour's sequences reach the terminal only wrapped in GNU
  // screen's passthrough (a DCS that screen unwraps for the terminal it
  // runs in).
  bool cursor_colour_through_screen = false;
  // The DECSCUSR style (ESC [ n SP q) that gives the terminal its own
  // cursor style back when it has not said which it has: terminfo's Se;
  // -1 where there is none, and then nothing is sent.
  int cursor_style_reset = 0;
  // Its keypad's Enter sends a line feed, which then ends a line as Enter.
  bool keypad_enter_is_lf = false;
  // The terminal's cursor can be told from the program's cells neither by
  // a colour set for it (its own could never be given back) nor by one it
  // reports: the typed-line cursor is drawn as a cell of its own, with the
  // terminal's cursor hidden while it shows.
  bool draws_cursor_mark = false;
};

}  // namespace addon
