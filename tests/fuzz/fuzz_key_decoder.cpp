// Arbitrary terminal bytes decode to the same key presses however they are
// cut into reads, as long as the terminal is never quiet for the Esc
// timeout between two reads; and a key typed after the bytes is never
// lost once the decoder had the chance to settle them. In terms of
// keys(...), the presses that come out of one decoder, draining it after
// every read and finally once more long after the last byte:
//
//   keys(a, pause, b) == keys(a + b)          for every pause < kEscTimeoutMs
//   keys(a byte by byte) == keys(a)           (no time passes between reads)
//   keys(a, pause, "Q") == keys(a) + 'Q'      for every pause >= kEscTimeoutMs
//   keys(a) + keys("Q") == keys(a) + 'Q'      after the final drain of a
//
// These hold for any decoder that holds an incomplete sequence until the
// terminal has been quiet for the timeout, and then resolves it (a lone
// Esc, an Alt chord) or swallows it (a cut-off sequence, an unfinished
// string, a mouse report short of its bytes): nothing that arrives after
// such a quiet spell belongs to what came before it. With a shorter pause
// a 'Q' may rightly finish an unfinished sequence, so that is not claimed.
// The clock is the decoder's own: every time is given to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "keys/key_decoder.h"

namespace {

using Keys = std::vector<addon::Key>;

// Far past any timeout: everything held has been settled by then.
constexpr std::int64_t kLater = 100'000;

void drain(addon::KeyDecoder& decoder, std::int64_t now, Keys& keys) {
  while (auto key = decoder.next(now)) keys.push_back(*key);
}

// One read at the given time, drained at once.
void read_at(addon::KeyDecoder& decoder, std::string_view bytes, std::int64_t now, Keys& keys) {
  decoder.feed(bytes, now);
  drain(decoder, now, keys);
}

// The final drain, long after the last byte; nothing may stay held.
void settle(addon::KeyDecoder& decoder, std::int64_t last_byte, Keys& keys) {
  drain(decoder, last_byte + kLater, keys);
  if (decoder.ms_until_timeout(last_byte + kLater) != -1) std::abort();
}

Keys keys_whole(std::string_view bytes) {
  addon::KeyDecoder decoder;
  Keys keys;
  read_at(decoder, bytes, 0, keys);
  settle(decoder, 0, keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  const std::int64_t short_pause = data[1] % addon::kEscTimeoutMs;  // 0 to timeout - 1
  const std::int64_t long_pause = addon::kEscTimeoutMs + data[1] % 200;
  const bool drain_in_the_pause = (data[2] & 1) != 0;
  const Keys expected = keys_whole(bytes);

  {  // Two reads, a short pause apart (the decoder may look in between).
    addon::KeyDecoder decoder;
    Keys got;
    read_at(decoder, bytes.substr(0, cut), 0, got);
    if (drain_in_the_pause) drain(decoder, short_pause, got);
    read_at(decoder, bytes.substr(cut), short_pause, got);
    settle(decoder, short_pause, got);
    if (got != expected) std::abort();
  }
  {  // One read per byte, all at the same moment.
    addon::KeyDecoder decoder;
    Keys got;
    for (std::size_t i = 0; i < bytes.size(); ++i) read_at(decoder, bytes.substr(i, 1), 0, got);
    settle(decoder, 0, got);
    if (got != expected) std::abort();
  }
  Keys with_q = expected;
  with_q.push_back(addon::Key::character('Q'));
  {  // A Q after a quiet spell of at least the timeout.
    addon::KeyDecoder decoder;
    Keys got;
    read_at(decoder, bytes, 0, got);
    if (drain_in_the_pause) drain(decoder, long_pause, got);
    read_at(decoder, "Q", long_pause, got);
    settle(decoder, long_pause, got);
    if (got != with_q) std::abort();
  }
  {  // A Q soon after the decoder was drained at the end of the input.
    addon::KeyDecoder decoder;
    Keys got;
    read_at(decoder, bytes, 0, got);
    settle(decoder, 0, got);
    read_at(decoder, "Q", kLater + short_pause, got);
    settle(decoder, kLater + short_pause, got);
    if (got != with_q) std::abort();
  }
  return 0;
}
