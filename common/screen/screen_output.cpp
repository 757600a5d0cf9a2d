#include "screen/screen_output.h"

#include "screen/plain_transcript.h"
#include "screen/renderer.h"

namespace addon {

std::unique_ptr<ScreenOutput> make_screen_output(ScreenModel& model, bool output_is_terminal) {
  if (output_is_terminal) return std::make_unique<Renderer>(model);
  return std::make_unique<PlainTranscript>(model);
}

}  // namespace addon
