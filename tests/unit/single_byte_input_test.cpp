// Keys from a terminal that is not in UTF-8: every byte above 127 is one
// character of its own (Latin-1), and never swallows the bytes after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_decoder.h"
#include "keys/scan_codes.h"

namespace addon {
namespace {

std::vector<Key> decode(std::string_view bytes, bool utf8) {
  KeyDecoder decoder;
  decoder.set_utf8_input(utf8);
  decoder.feed(bytes, 0);
  std::vector<Key> keys;
  while (auto key = decoder.next(1000)) keys.push_back(*key);
  return keys;
}

std::vector<Key> chars(std::initializer_list<int> codes) {
  std::vector<Key> keys;
  for (const int c : codes) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  return keys;
}

TEST(SingleByteInput, EveryHighByteIsOneCharacter) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Key> utf8;
    std::vector<Key> single;
  } const cases[] = {
      {"e acute then a digit",
       "\xe9"
       "1",
       chars({'1'}), chars({130, '1'})},
      {"a and u with diaeresis", "\xe4\xfc", {}, chars({132, 129})},
      {"UTF-8 e acute", "\xc3\xa9", chars({130}), {}},  // in Latin-1 two signs without a code
      {"lead byte, then text",
       "\xe9"
       "ab",
       chars({'a', 'b'}), chars({130, 'a', 'b'})},
      {"Alt with a high byte",
       "\x1b\xe9"
       "x",
       {Key::extended(scan::kAltOther), Key::character('x')},
       {Key::extended(scan::kAltOther), Key::character('x')}},
      {"Alt with e acute, then a digit",
       "\x1b\xc3\xa9"
       "1",
       {Key::extended(scan::kAltOther), Key::character('1')},
       {Key::extended(scan::kAltOther), Key::character('1')}},
      {"plain ASCII", "Z\r", chars({'Z', 13}), chars({'Z', 13})},
      {"arrow key",
       "\x1b[A"
       "1",
       {Key::extended(72), Key::character('1')},
       {Key::extended(72), Key::character('1')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(c.bytes, true), c.utf8);
    EXPECT_EQ(decode(c.bytes, false), c.single);
  }
}

// The bytes 128 to 159 are 8-bit controls in either encoding: a mouse
// report or a terminal's answer with an 8-bit introducer types nothing,
// and a key sent with 8-bit CSI is still that key.
TEST(SingleByteInput, EightBitControlsAreNoCharacters) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Key> keys;
  } const cases[] = {
      {"8-bit CSI mouse report (SGR)",
       "\x9b<0;57;4M"
       "1",
       chars({'1'})},
      {"8-bit CSI X10 mouse report",
       "\x9bM 94"
       "1",
       chars({'1'})},
      {"8-bit OSC answer ended by 8-bit ST",
       "\x9d"
       "11;rgb:0000/0000/0000\x9c"
       "2",
       chars({'2'})},
      {"8-bit DCS ended by BEL",
       "\x90$r0m\x07"
       "3",
       chars({'3'})},
      {"8-bit CSI Left",
       "\x9b"
       "D",
       {Key::extended(75)}},
      {"another C1 control",
       "\x85"
       "4",
       chars({'4'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(c.bytes, false), c.keys);
  }
}

}  // namespace
}  // namespace addon
