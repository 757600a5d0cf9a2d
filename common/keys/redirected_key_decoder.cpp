/*
 * Bytes become keys in a queue that feed fills and next empties, oldest first; the CR flag
 * outlives each feed call, so a CR LF split between two calls is still one Enter.
 */
#include "keys/redirected_key_decoder.h"

#include "keys/scan_codes.h"

namespace addon {

void RedirectedKeyDecoder::feed(std::string_view bytes) {
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    const bool after_cr = last_was_cr_;
    last_was_cr_ = b == 13;
    if (b == 10) {
      if (!after_cr) ready_.push_back(Key::character(13));
    } else if (b == 0) {
      ready_.push_back(Key::extended(scan::kCtrl2));
    } else {
      ready_.push_back(Key::character(b));
    }
  }
}

std::optional<Key> RedirectedKeyDecoder::next() {
  if (ready_.empty()) return std::nullopt;
  const Key key = ready_.front();
  ready_.pop_front();
  return key;
}

void RedirectedKeyDecoder::clear() {
  ready_.clear();
  // Otherwise an LF fed first after a CR and a clear would be lost.
  last_was_cr_ = false;
}

}  // namespace addon
