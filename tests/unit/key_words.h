// Key presses as short readable words ("c97" for the character a, "x72"
// for the key with scan code 72), so that a failed comparison of decoded
// keys says what came; and decoding of whole byte strings.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "keys/key.h"
#include "keys/key_decoder.h"

namespace addon::testing {

inline std::string describe(const Key& k) {
  if (k.is_break) return "break";
  std::string word(1, k.code != 0 ? 'c' : 'x');
  return word.append(std::to_string(k.code != 0 ? k.code : k.scan));
}

inline std::vector<std::string> describe(const std::vector<Key>& keys) {
  std::vector<std::string> out;
  for (const Key& k : keys) out.push_back(describe(k));
  return out;
}

inline std::vector<std::string> words(std::initializer_list<Key> keys) {
  return describe(std::vector<Key>(keys));
}

inline Key ch(int code) { return Key::character(static_cast<std::uint8_t>(code)); }
inline Key ext(int s) { return Key::extended(static_cast<std::uint8_t>(s)); }

inline void drain(KeyDecoder& d, std::int64_t now, std::vector<Key>& out) {
  while (auto k = d.next(now)) out.push_back(*k);
}

// All keys in the bytes, held ones resolved by a long quiet spell.
inline std::vector<std::string> decode(const std::string& bytes) {
  KeyDecoder d;
  std::vector<Key> keys;
  d.feed(bytes, 0);
  drain(d, 0, keys);
  drain(d, 1000, keys);
  return describe(keys);
}

// The same bytes fed one at a time, each 1 ms after the one before.
inline std::vector<std::string> decode_byte_by_byte(const std::string& bytes) {
  KeyDecoder d;
  std::vector<Key> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    d.feed(bytes.substr(i, 1), static_cast<std::int64_t>(i));
    drain(d, static_cast<std::int64_t>(i), keys);
  }
  drain(d, 100000, keys);
  return describe(keys);
}

}  // namespace addon::testing
