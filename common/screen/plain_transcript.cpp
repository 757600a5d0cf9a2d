#include "screen/plain_transcript.h"

#include <utility>

#include "text/cp437.h"

namespace addon {

PlainTranscript::PlainTranscript(ScreenModel& model) : model_(model) { model_.set_listener(this); }

PlainTranscript::~PlainTranscript() { model_.set_listener(nullptr); }

std::string PlainTranscript::present(const CursorMark&, WindowSize) {
  return std::exchange(pending_, std::string());
}

void PlainTranscript::on_char(std::uint8_t code, CellAttr) { pending_ += cp437_glyph_utf8(code); }

void PlainTranscript::on_line_end() { pending_ += '\n'; }

}  // namespace addon
