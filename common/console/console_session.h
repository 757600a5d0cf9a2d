// The one console of a running program: the screen model, the renderer
// that brings the terminal up to date, the key decoders and the queue of
// decoded key presses, and the current colour numbers. The free console
// functions and the program ends act on the console installed as current.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "keys/key.h"
#include "keys/key_decoder.h"
#include "platform/terminal_port.h"
#include "screen/renderer.h"
#include "screen/screen_model.h"

namespace addon {

class Console {
 public:
  explicit Console(TerminalPort& port);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  TerminalPort& port() { return port_; }
  ScreenModel& model() { return model_; }
  const ScreenModel& model() const { return model_; }
  Renderer& renderer() { return renderer_; }

  // The colour numbers as set_color took them (the model keeps the
  // attribute they stand for).
  void set_colors(int foreground, int background, int border);

  // Sends what changed to the terminal, in one write, with the cursor mark
  // as given; a repaint request from the port repaints everything first.
  void paint(const CursorMark& mark = CursorMark{});
  // The terminal bell, sent with the next paint (on a terminal only).
  void ring_bell();

  // Reads whatever input is waiting, without blocking, and decodes it into
  // the key queue. Notes when input has ended.
  void pump_input();
  bool has_key() const { return !keys_.empty(); }
  Key take_key();
  bool input_ended() const { return input_ended_; }
  bool input_is_terminal() const { return input_terminal_; }

  // Blocks, without using the processor, until input may be there (or held
  // bytes of a key sequence resolve on their own). Paints first with mark.
  void wait_for_input(const CursorMark& mark = CursorMark{});

  // Drops every key typed ahead: at the terminal, in the decoders and in
  // the queue.
  void discard_typed_ahead();

  // Paints the final frame and hands the terminal back: default colours,
  // cursor shown at the cursor, the keyboard mode restored. Once only.
  void give_back();
  bool given_back() const { return given_back_; }

 private:
  void move_decoded_keys();

  TerminalPort& port_;
  ScreenModel model_;
  Renderer renderer_;
  KeyDecoder decoder_;
  RedirectedKeyDecoder redirected_decoder_;
  std::deque<Key> keys_;
  bool bell_pending_ = false;
  bool input_terminal_;
  bool output_terminal_;
  bool input_ended_ = false;
  bool given_back_ = false;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
};

// The console installed by the program run, or nullptr outside one.
Console* current_console();
// The current console; a call outside a program run is a programming
// error and throws std::logic_error.
Console& active_console();

// Installs a console and the program's module name for the lifetime of the
// object, restoring what was installed before.
class ConsoleInstallation {
 public:
  ConsoleInstallation(Console& console, std::string_view module_name);
  ~ConsoleInstallation();
  ConsoleInstallation(const ConsoleInstallation&) = delete;
  ConsoleInstallation& operator=(const ConsoleInstallation&) = delete;

 private:
  Console* previous_console_;
  std::string previous_module_;
};

// The 8-character module name of the failure report ("SUBEDIT ").
const std::string& module_name();

}  // namespace addon
