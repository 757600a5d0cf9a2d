/*
 * Characters and line ends reported by the model collect in one string, which present hands over
 * and leaves empty.
 */
#include "screen/plain_transcript.h"

#include <utility>

#include "text/ascii_stand_ins.h"
#include "text/cp437.h"

namespace addon {

PlainTranscript::PlainTranscript(ScreenModel& model, bool utf8) : model_(model), utf8_(utf8) {
  model_.set_listener(this);
}

// The model must still exist here, since it is told to drop this listener.
PlainTranscript::~PlainTranscript() { model_.set_listener(nullptr); }

std::string PlainTranscript::present(const CursorMark&, WindowSize) {
  return std::exchange(pending_, std::string());
}

void PlainTranscript::on_char(std::uint8_t code, CellAttr) {
  pending_ += utf8_ ? cp437_glyph_utf8(code) : cp437_ascii_stand_in(code);
}

void PlainTranscript::on_line_end() { pending_ += '\n'; }

}  // namespace addon
