/*
 * Builds one of two outputs behind a common interface, chosen by a single flag; the caller owns
 * the result.
 */
#include "screen/screen_output.h"

#include "screen/plain_transcript.h"
#include "screen/renderer.h"

namespace addon {

std::unique_ptr<ScreenOutput> make_screen_output(ScreenModel& model, bool output_is_terminal,
                                                 TerminalTraits traits) {
  if (output_is_terminal) return std::make_unique<Renderer>(model, traits);
  return std::make_unique<PlainTranscript>(model, traits.utf8);
}

}  // namespace addon
