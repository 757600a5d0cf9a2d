// The one console of a running program: the screen model, the output that
// brings the terminal (or a redirected transcript) up to date, the key
// decoders and the queue of decoded key presses, and the current colour
// numbers. It is the only part that talks to the terminal port.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "keys/key.h"
#include "keys/key_decoder.h"
#include "keys/redirected_key_decoder.h"
#include "platform/terminal_port.h"
#include "screen/blink_clock.h"
#include "screen/screen_model.h"
#include "screen/screen_output.h"

namespace addon {

class Console {
 public:
  // program_name: the name the window notice gives ("SUBEDIT").
  explicit Console(TerminalPort& port, std::string_view program_name = {});
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  ScreenModel& model() { return model_; }
  const ScreenModel& model() const { return model_; }

  // The colour numbers as set_color took them (the model keeps the
  // attribute they stand for).
  void set_colors(int foreground, int background, int border);

  // Sends what changed to the terminal, in one write, with the cursor mark
  // as given; a repaint request from the port repaints everything first.
  // Afterwards the port holds the bytes that give back the terminal as
  // this paint left it, for a signal that ends or stops the program.
  // While the window is too small for the screen, the window notice stands
  // there instead (painted again when the window changes or a repaint is
  // asked for), and the screen is painted whole once the window is large
  // enough.
  void paint(const CursorMark& mark = CursorMark{});
  // Whether the window is too small for the screen while a user sits at
  // the terminal. Keys typed then are dropped, because the user could not
  // see what they would act on. With input or output redirected nobody
  // types blind, so there is no notice and no key is dropped.
  bool window_too_small();
  // The terminal bell, sent with the next paint (on a terminal only).
  void ring_bell();

  // At most this many decoded keys wait in the queue; input beyond them is
  // left unread until keys are taken.
  static constexpr std::size_t kKeyQueueCapacity = 4096;

  // Reads input that is waiting, without blocking, and decodes it into the
  // key queue: from a terminal as much as the queue has room for, from
  // redirected input one byte at a time and only when the queue is empty.
  // While the window is too small the bytes read are dropped, with any
  // keys still queued. Notes when input has ended.
  void pump_input();
  bool has_key() const { return !keys_.empty(); }
  Key take_key();
  bool input_ended() const { return input_ended_; }
  bool input_is_terminal() const { return input_terminal_; }
  bool output_is_terminal() const { return output_terminal_; }
  // Whether a user sits at the terminal: both input and output are it.
  // Only then is anything shown that waits for the user to read it or
  // answer it (the window notice, the key prompt, the closing window's
  // key); with either side redirected nobody could.
  bool user_at_terminal() const { return input_terminal_ && output_terminal_; }

  // Blocks, without using the processor, until input may be there (or held
  // bytes of a key sequence resolve on their own). Paints first with mark.
  void wait_for_input(const CursorMark& mark = CursorMark{});
  // Waits for one key press, whichever it is, or the end of input, and
  // drops it with everything typed after it.
  void wait_for_any_key();
  // A short pause that lets keys arrive (the key prompt's).
  void pause(int ms);

  // Drops every key typed ahead: at the terminal, in the decoders and in
  // the queue.
  void discard_typed_ahead();

  // Takes the terminal for the run: the keyboard in raw mode when input is
  // a terminal. Once only, before anything is read; give_back() hands it
  // back.
  void take_terminal();

  // Paints the final frame and hands the terminal back: default colours,
  // cursor shown at the cursor, the keyboard mode restored. Once only.
  // In a window that closes with the program, an end that leaves text to
  // read and has not just waited for a key (the key prompt) first asks
  // for one key below that text; a blank screen closes at once.
  void give_back();

 private:
  void pump_terminal_input(bool drop);
  void pump_redirected_input(bool drop);
  void move_decoded_keys();
  // Hands the terminal's answers to the output.
  void take_answers();
  void clear_keys();
  void refresh_restore_bytes();
  // Starts, turns or stops the program's own blinking, for the paint.
  void follow_blinking();
  void hold_closing_window();

  TerminalPort& port_;
  ScreenModel model_;
  std::unique_ptr<ScreenOutput> output_;
  BlinkClock blink_;  // the phase where the program blinks text itself
  KeyDecoder decoder_;
  RedirectedKeyDecoder redirected_decoder_;
  std::deque<Key> keys_;
  // What the port was last given to write when a signal takes the
  // terminal back.
  std::string restore_bytes_;
  bool input_terminal_;
  bool output_terminal_;
  bool input_ended_ = false;
  std::string program_name_;
  bool taken_ = false;
  bool given_back_ = false;
  bool key_just_awaited_ = false;  // the last thing shown waited for a key
  bool notice_shown_ = false;
  WindowSize notice_window_{};
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
};

}  // namespace addon
