// What the console needs from whatever turns the screen model into the
// bytes of its output: a renderer for a terminal, a plain transcript for
// redirected output. Which one is chosen once, when the console is made.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_model.h"
#include "screen/terminal_traits.h"

namespace addon {

// What the cursor mark should look like after the update.
struct CursorMark {
  bool visible = false;
  bool insert_shape = false;  // block in insert mode, underline otherwise
  int row = 1;                // 1-24
  int col = 1;                // 1-80
};

class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;

  // The bytes that bring the output up to date with the model.
  virtual std::string present(const CursorMark& mark, WindowSize window) = 0;
  // The terminal bell, sent at the end of the next present() (a bell in a
  // redirected transcript would only be a stray control byte).
  virtual void ring_bell() = 0;
  // Shows the rows of text given instead of the screen (the window notice),
  // from the top of a cleared output; the model is kept, and the next
  // present() brings the whole of it back. Until then restore_bytes()
  // leaves the cursor below the text.
  virtual std::string present_notice(const std::vector<std::string>& rows, WindowSize window) = 0;
  // What the output shows is no longer known (resize, continue after a
  // stop): the next present() starts afresh.
  virtual void invalidate() = 0;
  // The bytes that give the output back in its default state; empty when
  // there is nothing to give back.
  virtual std::string restore_bytes() const = 0;
  // Whether the screen has text that the program must blink itself (the
  // terminal does not), and which phase to show: the text, or blanks.
  virtual bool has_text_to_blink() const { return false; }
  virtual void show_blinking_text(bool /*shown*/) {}
  // The same for an end or a stop that a signal brings, wherever the
  // program stood: the cursor then goes to the start of a fresh row below
  // the text, where the shell's own words begin.
  virtual std::string interrupted_restore_bytes() const { return restore_bytes(); }
  // An answer the terminal sent to a question (key_decoder.h gives its
  // form); what the output does not ask for is ignored.
  virtual void take_answer(std::string_view /*answer*/) {}
  // Whether a question has been sent whose answer has not come yet.
  virtual bool awaits_answer() const { return false; }
};

// The output for a terminal, or for redirected output; either attaches
// itself to the model as its listener. The traits are the terminal's (a
// transcript takes only the character set from them).
std::unique_ptr<ScreenOutput> make_screen_output(ScreenModel& model, bool output_is_terminal,
                                                 TerminalTraits traits = TerminalTraits{});

}  // namespace addon
