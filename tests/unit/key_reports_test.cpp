// What a terminal sends that is no key: mouse reports in each of their
// encodings (left on by an earlier program), and answers introduced by the
// 8-bit controls, raw or UTF-8 encoded. None may give a key, a key typed
// right after one must still count, and one cut short must not swallow a
// key typed after a quiet spell.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "key_words.h"
#include "keys/key.h"
#include "keys/key_decoder.h"
#include "keys/scan_codes.h"

namespace {

using addon::kEscTimeoutMs;
using addon::Key;
using addon::KeyDecoder;
using addon::testing::ch;
using addon::testing::decode;
using addon::testing::decode_byte_by_byte;
using addon::testing::describe;
using addon::testing::drain;
using addon::testing::ext;
using addon::testing::words;
namespace scan = addon::scan;

struct Report {
  const char* name;
  std::string bytes;
};

// Mouse reports: a click at column 57, row 20 unless said otherwise.
const Report kMouseReports[] = {
    // X10 and normal tracking: ESC [ M, then button, column and row, each
    // 32 more than its value, as single bytes of any value.
    {"X10 press", "\x1b[M Y4"},
    {"X10 release", "\x1b[M#Y4"},
    {"X10 wheel", "\x1b[M`Y4"},
    {"X10 motion with Ctrl", "\x1b[MPY4"},
    {"X10 column 200 as a raw byte",
     "\x1b[M \xe8"
     "4"},
    {"X10 every byte high", "\x1b[M\xa0\xff\xfe"},
    {"X10 row 1 at column 95", "\x1b[M \x7f!"},
    // Bytes no terminal sends there are taken all the same.
    {"X10 with control bytes", "\x1b[M\r\x1b\x03"},
    {"X10 with digits", "\x1b[M123"},
    // UTF-8 extended (mode 1005): values from 96 up as two-byte characters.
    {"UTF-8 column 100",
     "\x1b[M \xc2\x84"
     "4"},
    {"UTF-8 column 100 row 120", "\x1b[M \xc2\x84\xc2\x98"},
    {"UTF-8 largest column and row", "\x1b[M \xdf\xbf\xdf\xbf"},
    {"UTF-8 extended button", "\x1b[M\xc2\xa0Y4"},
    // SGR (mode 1006): parameters after '<', M for a press, m for a release.
    {"SGR press", "\x1b[<0;57;20M"},
    {"SGR release", "\x1b[<0;57;20m"},
    {"SGR wheel far out", "\x1b[<65;300;200M"},
    // urxvt (mode 1015): decimal parameters and M.
    {"urxvt press", "\x1b[32;57;20M"},
    {"urxvt release", "\x1b[35;57;20M"},
    // The same introduced by the 8-bit CSI.
    {"8-bit CSI X10", "\x9bM Y4"},
    {"UTF-8 CSI X10", "\xc2\x9bM Y4"},
    {"8-bit CSI SGR", "\x9b<0;57;20M"},
    {"UTF-8 CSI SGR", "\xc2\x9b<0;57;20m"},
    {"UTF-8 CSI urxvt",
     "\xc2\x9b"
     "32;57;20M"},
};

// Answers and strings introduced by 8-bit controls, and 7-bit strings
// ended by an 8-bit string terminator.
const Report kControlStrings[] = {
    {"8-bit OSC, 8-bit ST",
     "\x9d"
     "11;rgb:0000/0000/0000\x9c"},
    {"8-bit OSC, BEL",
     "\x9d"
     "11;rgb:0000/0000/0000\x07"},
    {"8-bit OSC, ESC \\",
     "\x9d"
     "11;rgb:0000/0000/0000\x1b\\"},
    {"UTF-8 OSC, UTF-8 ST",
     "\xc2\x9d"
     "11;rgb:ffff/ffff/ffff\xc2\x9c"},
    {"UTF-8 OSC, BEL",
     "\xc2\x9d"
     "11;rgb:ffff/ffff/ffff\x07"},
    {"UTF-8 OSC, 8-bit ST",
     "\xc2\x9d"
     "4;1;rgb:cdcd/0000/0000\x9c"},
    {"7-bit OSC, 8-bit ST", "\x1b]11;rgb:0000/0000/0000\x9c"},
    {"7-bit OSC, UTF-8 ST", "\x1b]11;rgb:0000/0000/0000\xc2\x9c"},
    {"8-bit DCS",
     "\x90"
     "1$r0m\x9c"},
    {"UTF-8 DCS", "\xc2\x90>|xterm(390)\xc2\x9c"},
    {"8-bit SOS",
     "\x98"
     "12345\x9c"},
    {"UTF-8 SOS",
     "\xc2\x98"
     "12345\x1b\\"},
    {"8-bit PM",
     "\x9e"
     "9\x9c"},
    {"UTF-8 PM",
     "\xc2\x9e"
     "9\xc2\x9c"},
    {"8-bit APC",
     "\x9f"
     "G1;OK\x07"},
    {"UTF-8 APC",
     "\xc2\x9f"
     "G1;OK\xc2\x9c"},
    // A title with a character whose last byte is the 8-bit ST's value:
    // that byte belongs to the character, the string goes on to BEL.
    {"title with U+015C",
     "\x1b]l1\xc5\x9c"
     "2\x07"},
    {"8-bit OSC title with U+015C",
     "\x9dl1\xc5\x9c"
     "2\x9c"},
    // 8-bit CSI answers that are no key.
    {"8-bit device attributes", "\x9b?1;2c"},
    {"UTF-8 device attributes", "\xc2\x9b?64;1;2c"},
    {"overlong 8-bit OSC", "\x9d" + std::string(2000, '1') + "\x9c"},
    {"overlong UTF-8 DCS", "\xc2\x90" + std::string(2000, '2') + "\xc2\x9c"},
};

void expect_no_key(const Report* reports, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Report& r = reports[i];
    EXPECT_EQ(decode(r.bytes), words({})) << r.name;
    // A digit typed right after it is a digit; so are two reports in a row.
    EXPECT_EQ(decode(r.bytes + "5"), words({ch('5')})) << r.name;
    EXPECT_EQ(decode(r.bytes + r.bytes + "y"), words({ch('y')})) << r.name;
    // Split at every byte, the pieces 1 ms apart.
    EXPECT_EQ(decode_byte_by_byte(r.bytes + "5"), words({ch('5')})) << r.name << " byte by byte";
    // After a key.
    EXPECT_EQ(decode("n" + r.bytes), words({ch('n')})) << r.name;
  }
}

TEST(KeyReports, MouseReportsGiveNoKey) { expect_no_key(kMouseReports, std::size(kMouseReports)); }

TEST(KeyReports, EightBitControlStringsGiveNoKey) {
  expect_no_key(kControlStrings, std::size(kControlStrings));
}

// A terminal in 8-bit mode sends its keys with the 8-bit introducers:
// they are the same keys as with ESC [ and ESC O.
TEST(KeyReports, KeysIntroducedByEightBitControls) {
  const struct {
    const char* name;
    std::string bytes;
    Key expected;
  } cases[] = {
      {"8-bit CSI Up",
       "\x9b"
       "A",
       ext(scan::kUp)},
      {"UTF-8 CSI Delete",
       "\xc2\x9b"
       "3~",
       ext(scan::kDelete)},
      {"8-bit CSI Ctrl+Left",
       "\x9b"
       "1;5D",
       ext(scan::kCtrlLeft)},
      {"8-bit SS3 F1",
       "\x8f"
       "P",
       ext(scan::kF1)},
      {"UTF-8 SS3 keypad 1",
       "\xc2\x8f"
       "q",
       ch('1')},
      {"UTF-8 SS3 keypad Enter",
       "\xc2\x8f"
       "M",
       ch(13)},
      {"8-bit CSI Linux console F2", "\x9b[B", ext(scan::kF1 + 1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes + "5"), words({c.expected, ch('5')})) << c.name;
    EXPECT_EQ(decode_byte_by_byte(c.bytes), words({c.expected})) << c.name;
  }
}

// Esc typed just before an 8-bit control stays the Esc key; the control's
// sequence is read as it would be alone.
TEST(KeyReports, EscBeforeAnEightBitControl) {
  EXPECT_EQ(decode("\x1b\x9b"
                   "A"),
            words({ch(27), ext(scan::kUp)}));
  EXPECT_EQ(decode("\x1b\xc2\x9b<0;5;5M7"), words({ch(27), ch('7')}));
  EXPECT_EQ(decode("\x1b\xc2\x9d"
                   "1\x07"
                   "7"),
            words({ch(27), ch('7')}));
}

// A report cut short stays held while more may come, and is dropped when
// the terminal has been quiet for the Esc timeout (or input has ended):
// a key typed after that is a key again.
TEST(KeyReports, AReportCutShortIsDroppedAtTheTimeout) {
  const Report cut[] = {
      {"X10 introducer", "\x1b[M"},
      {"X10 button only", "\x1b[M "},
      {"X10 without its row", "\x1b[M Y"},
      {"X10 half a UTF-8 column", "\x1b[M \xc2"},
      {"X10 UTF-8 column, no row", "\x1b[M \xc2\x84"},
      {"SGR without final", "\x1b[<0;57;2"},
      {"8-bit CSI alone", "\x9b"},
      {"UTF-8 CSI alone", "\xc2\x9b"},
      {"half a UTF-8 CSI", "\xc2"},
      {"8-bit CSI X10 cut", "\x9bM Y"},
      {"8-bit OSC unended",
       "\x9d"
       "11;rgb:00"},
      {"UTF-8 OSC unended",
       "\xc2\x9d"
       "11;rgb:00"},
      {"8-bit OSC with half a UTF-8 ST",
       "\x9d"
       "11\xc2"},
      {"UTF-8 DCS unended",
       "\xc2\x90"
       "1$r"},
  };
  for (const Report& r : cut) {
    // Held: nothing yet, a timeout pending.
    KeyDecoder d;
    std::vector<Key> keys;
    d.feed(r.bytes, 0);
    drain(d, 0, keys);
    EXPECT_TRUE(keys.empty()) << r.name;
    EXPECT_EQ(d.ms_until_timeout(0), kEscTimeoutMs) << r.name;
    // Resolved when asked after the timeout: nothing, nothing held.
    drain(d, kEscTimeoutMs, keys);
    EXPECT_EQ(describe(keys), words({})) << r.name;
    EXPECT_EQ(d.ms_until_timeout(kEscTimeoutMs), -1) << r.name;
    d.feed("7", kEscTimeoutMs + 1);
    drain(d, kEscTimeoutMs + 1, keys);
    EXPECT_EQ(describe(keys), words({ch('7')})) << r.name;

    // Resolved by the next bytes when they come after the timeout, even
    // without a question in between.
    KeyDecoder q;
    keys.clear();
    q.feed(r.bytes, 0);
    q.feed("Q", kEscTimeoutMs);
    drain(q, kEscTimeoutMs, keys);
    EXPECT_EQ(describe(keys), words({ch('Q')})) << r.name << " then Q after the timeout";
  }
}

// Bytes that come within the timeout go on with the report, as they would
// if the terminal had sent them together: a mouse report takes the next
// three items, whatever they are.
TEST(KeyReports, BytesWithinTheTimeoutContinueTheReport) {
  KeyDecoder d;
  std::vector<Key> keys;
  d.feed("\x1b[M Y", 0);
  d.feed("4", kEscTimeoutMs - 1);
  d.feed("5", kEscTimeoutMs);
  drain(d, 1000, keys);
  EXPECT_EQ(describe(keys), words({ch('5')}));

  KeyDecoder q;
  keys.clear();
  q.feed(
      "\x9d"
      "11;rgb:0",
      0);
  q.feed("000\x9c", 50);
  q.feed("6", 60);
  drain(q, 1000, keys);
  EXPECT_EQ(describe(keys), words({ch('6')}));
}

// Raw X10 bytes from 0xC2 to 0xDF followed by one from 0x80 to 0xBF can
// be two coordinates (a window of over 161 columns and 95 rows) or one
// coordinate of the UTF-8 encoding (any column from 96 up): they are read
// as the latter, which is common, so the report takes one more item.
TEST(KeyReports, AmbiguousRawCoordinatesAreReadAsUtf8) {
  EXPECT_EQ(decode("\x1b[M \xc3\xa9"
                   "45"),
            words({ch('5')}));
  // A high byte that starts no two-byte character is a coordinate alone.
  EXPECT_EQ(decode("\x1b[M \xe9"
                   "45"),
            words({ch('5')}));
  EXPECT_EQ(decode("\x1b[M \xc3"
                   "45"),
            words({ch('5')}));
}

}  // namespace

namespace answers {

// The answers to the questions the console asks (the cursor's style and
// colour) come back whole and apart from the keys, in every form a
// terminal sends them, also one byte at a time; the keys around them
// still count.
TEST(KeyReports, AnswersInStringSequencesAreKeptApartFromTheKeys) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string answer;
  } const cases[] = {
      {"DECRQSS, ST", "\x1bP1$r2 q\x1b\\", "P1$r2 q"},
      {"OSC 12, BEL", "\x1b]12;rgb:0000/0000/0000\a", "]12;rgb:0000/0000/0000"},
      {"OSC 12, ST", "\x1b]12;rgb:cccc/cccc/cccc\x1b\\", "]12;rgb:cccc/cccc/cccc"},
      {"8-bit DCS and ST",
       "\x90"
       "1$r4 q\x9c",
       "P1$r4 q"},
      {"UTF-8 encoded OSC and ST",
       "\xc2\x9d"
       "12;#ffffff\xc2\x9c",
       "]12;#ffffff"},
  };
  for (const Case& c : cases) {
    for (const bool split : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (split ? ", byte by byte" : ""));
      KeyDecoder d;
      const std::string bytes = "a" + c.bytes + "b";
      if (split) {
        for (const char b : bytes) d.feed(std::string_view(&b, 1), 0);
      } else {
        d.feed(bytes, 0);
      }
      std::vector<Key> keys;
      while (auto key = d.next(0)) keys.push_back(*key);
      EXPECT_EQ(keys, (std::vector<Key>{Key::character('a'), Key::character('b')}));
      // Dropping the typed keys keeps an answer already whole.
      d.clear();
      EXPECT_EQ(d.next_answer(), c.answer);
      EXPECT_EQ(d.next_answer(), std::nullopt);
    }
  }
  // A string cut short past its cap is no answer.
  KeyDecoder d;
  d.feed("\x1b]12;" + std::string(600, 'x') + "\a", 0);
  EXPECT_EQ(d.next_answer(), std::nullopt);
}

// A line feed is Ctrl+J, which edits nothing, except from a terminal whose
// keypad Enter sends one: there it is Enter. Ctrl+M and the keypad's own
// application sequence stay Enter either way.
TEST(KeyReports, ALineFeedIsEnterOnlyWhereTheKeypadSendsIt) {
  for (const bool lf_is_enter : {false, true}) {
    SCOPED_TRACE(lf_is_enter);
    KeyDecoder d;
    d.set_lf_is_enter(lf_is_enter);
    d.feed("\n\r\x1bOM", 0);
    std::vector<Key> keys;
    while (auto key = d.next(0)) keys.push_back(*key);
    EXPECT_EQ(keys, (std::vector<Key>{Key::character(lf_is_enter ? 13 : 10), Key::character(13),
                                      Key::character(13)}));
  }
}

}  // namespace answers
