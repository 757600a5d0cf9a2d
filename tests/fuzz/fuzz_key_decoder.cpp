// Arbitrary terminal bytes, split at an arbitrary point, decode to the same
// key presses as the same bytes delivered at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "keys/key_decoder.h"

namespace {

void drain(addon::KeyDecoder& decoder, std::int64_t now, std::vector<addon::Key>& keys) {
  while (auto key = decoder.next(now)) keys.push_back(*key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t split = data[0] % size;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = split < bytes.size() ? split : bytes.size();

  addon::KeyDecoder whole;
  std::vector<addon::Key> expected;
  whole.feed(bytes, 0);
  drain(whole, 0, expected);
  drain(whole, 10'000, expected);

  addon::KeyDecoder parts;
  std::vector<addon::Key> got;
  parts.feed(bytes.substr(0, cut), 0);
  drain(parts, 0, got);  // no time passes between the two reads
  parts.feed(bytes.substr(cut), 0);
  drain(parts, 0, got);
  drain(parts, 10'000, got);

  if (got != expected) std::abort();
  if (parts.ms_until_timeout(10'000) != -1) std::abort();
  return 0;
}
