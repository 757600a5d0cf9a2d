// The key decoder against what terminals send: libvterm produces the bytes
// of a key press with modifiers, and decoding them must give the PC key.
// Encodings libvterm does not produce (rxvt, the Linux console, VT220) are
// written out by hand.
#include <vterm.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "key_words.h"
#include "keys/key.h"
#include "keys/key_decoder.h"
#include "keys/redirected_key_decoder.h"
#include "keys/scan_codes.h"

namespace {

using addon::Key;
using addon::KeyDecoder;
namespace scan = addon::scan;
using addon::testing::ch;
using addon::testing::decode;
using addon::testing::decode_byte_by_byte;
using addon::testing::describe;
using addon::testing::drain;
using addon::testing::ext;
using addon::testing::words;

// A terminal emulator's keyboard: what it sends for a key press.
class TerminalKeyboard {
 public:
  TerminalKeyboard() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    vterm_state_reset(vterm_obtain_state(vt_), 1);
  }
  ~TerminalKeyboard() { vterm_free(vt_); }
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  std::string key(int k, int mods) {
    vterm_keyboard_key(vt_, static_cast<VTermKey>(k), static_cast<VTermModifier>(mods));
    return take();
  }
  std::string unichar(char32_t c, int mods) {
    vterm_keyboard_unichar(vt_, static_cast<std::uint32_t>(c), static_cast<VTermModifier>(mods));
    return take();
  }

 private:
  std::string take() {
    std::string out;
    char buf[64];
    for (std::size_t n; (n = vterm_output_read(vt_, buf, sizeof buf)) > 0;) out.append(buf, n);
    return out;
  }
  VTerm* vt_;
};

constexpr int kShift = VTERM_MOD_SHIFT, kAlt = VTERM_MOD_ALT, kCtrl = VTERM_MOD_CTRL;

// PC scan codes of a key plain, with Shift, with Ctrl and with Alt.
struct PcForms {
  const char* name;
  int vterm_key;
  int plain, shift, ctrl, alt;
};

const PcForms kPcKeys[] = {
    {"Up", VTERM_KEY_UP, 72, 72, 141, 152},
    {"Down", VTERM_KEY_DOWN, 80, 80, 145, 160},
    {"Left", VTERM_KEY_LEFT, 75, 75, 115, 155},
    {"Right", VTERM_KEY_RIGHT, 77, 77, 116, 157},
    {"Home", VTERM_KEY_HOME, 71, 71, 119, 151},
    {"End", VTERM_KEY_END, 79, 79, 117, 159},
    {"PageUp", VTERM_KEY_PAGEUP, 73, 73, 132, 153},
    {"PageDown", VTERM_KEY_PAGEDOWN, 81, 81, 118, 161},
    {"Insert", VTERM_KEY_INS, 82, 82, 146, 162},
    {"Delete", VTERM_KEY_DEL, 83, 83, 147, 163},
    {"F1", VTERM_KEY_FUNCTION(1), 59, 84, 94, 104},
    {"F2", VTERM_KEY_FUNCTION(2), 60, 85, 95, 105},
    {"F3", VTERM_KEY_FUNCTION(3), 61, 86, 96, 106},
    {"F4", VTERM_KEY_FUNCTION(4), 62, 87, 97, 107},
    {"F5", VTERM_KEY_FUNCTION(5), 63, 88, 98, 108},
    {"F6", VTERM_KEY_FUNCTION(6), 64, 89, 99, 109},
    {"F7", VTERM_KEY_FUNCTION(7), 65, 90, 100, 110},
    {"F8", VTERM_KEY_FUNCTION(8), 66, 91, 101, 111},
    {"F9", VTERM_KEY_FUNCTION(9), 67, 92, 102, 112},
    {"F10", VTERM_KEY_FUNCTION(10), 68, 93, 103, 113},
    {"F11", VTERM_KEY_FUNCTION(11), 133, 135, 137, 139},
    {"F12", VTERM_KEY_FUNCTION(12), 134, 136, 138, 140},
};

TEST(KeyDecoderOracle, KeysWithoutCharacterUnderEveryModifier) {
  TerminalKeyboard kb;
  for (const PcForms& k : kPcKeys) {
    const struct {
      int mods;
      int expected;
    } cases[] = {
        {0, k.plain},
        {kShift, k.shift},
        {kCtrl, k.ctrl},
        {kAlt, k.alt},
        // Alt counts before Ctrl, Ctrl before Shift.
        {kCtrl | kShift, k.ctrl},
        {kAlt | kShift, k.alt},
        {kAlt | kCtrl, k.alt},
    };
    for (const auto& c : cases) {
      const std::string bytes = kb.key(k.vterm_key, c.mods);
      EXPECT_EQ(decode(bytes), words({ext(c.expected)})) << k.name << " mods " << c.mods;
    }
  }
}

TEST(KeyDecoderOracle, KeysWithACharacter) {
  TerminalKeyboard kb;
  const struct {
    const char* name;
    VTermKey key;
    int mods;
    std::vector<Key> expected;
  } cases[] = {
      {"Enter", VTERM_KEY_ENTER, 0, {ch(13)}},
      {"Shift+Enter", VTERM_KEY_ENTER, kShift, {ch(13)}},
      {"Ctrl+Enter", VTERM_KEY_ENTER, kCtrl, {ch(10)}},
      {"Tab", VTERM_KEY_TAB, 0, {ch(9)}},
      {"Shift+Tab", VTERM_KEY_TAB, kShift, {ext(scan::kShiftTab)}},
      {"Backspace", VTERM_KEY_BACKSPACE, 0, {ch(8)}},
      {"Ctrl+Backspace", VTERM_KEY_BACKSPACE, kCtrl, {ch(8)}},
      {"Esc", VTERM_KEY_ESCAPE, 0, {ch(27)}},
      {"Shift+Esc", VTERM_KEY_ESCAPE, kShift, {ch(27)}},
      // Alt+Esc is Esc Esc: two Esc keys.
      {"Alt+Esc", VTERM_KEY_ESCAPE, kAlt, {ch(27), ch(27)}},
      {"keypad 5", VTERM_KEY_KP_5, 0, {ch('5')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(kb.key(c.key, c.mods)), describe(c.expected)) << c.name;
  }
}

TEST(KeyDecoderOracle, TypedCharacters) {
  TerminalKeyboard kb;
  const struct {
    const char* name;
    char32_t c;
    int mods;
    std::vector<Key> expected;
  } cases[] = {
      {"a", U'a', 0, {ch('a')}},
      {"A", U'A', kShift, {ch('A')}},
      {"blank", U' ', 0, {ch(' ')}},
      {"digit", U'7', 0, {ch('7')}},
      {"tilde", U'~', 0, {ch('~')}},
      {"Ctrl+A", U'a', kCtrl, {ch(1)}},
      {"Ctrl+Shift+A", U'A', kCtrl | kShift, {ch(1)}},
      {"Ctrl+Z", U'z', kCtrl, {ch(26)}},
      {"Ctrl+]", U']', kCtrl, {ch(29)}},
      {"Ctrl+backslash", U'\\', kCtrl, {ch(28)}},
      {"Ctrl+Space", U' ', kCtrl, {ext(scan::kCtrl2)}},
      {"Ctrl+@", U'@', kCtrl, {ext(scan::kCtrl2)}},
      {"Alt+Q", U'q', kAlt, {ext(16)}},
      {"Alt+M", U'm', kAlt, {ext(50)}},
      {"Alt+Shift+A", U'A', kAlt | kShift, {ext(30)}},
      {"Ctrl+Alt+X", U'x', kCtrl | kAlt, {ext(45)}},  // Esc and Ctrl+X: one chord, Alt+X
      {"e acute", U'é', 0, {ch(130)}},
      {"u umlaut", U'ü', 0, {ch(129)}},
      {"pound", U'£', 0, {ch(156)}},
      {"Shift+pound", U'£', kShift, {ch(156)}},
      {"Ctrl+1 has no key", U'1', kCtrl, {}},
      {"euro is not in the code page", U'€', 0, {}},
      {"emoji is not in the code page", U'\U0001F600', 0, {}},
      // Symbols that share a code with a control key are not taken.
      {"left arrow symbol", U'←', 0, {}},
      {"note symbol", U'♪', 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(kb.unichar(c.c, c.mods)), describe(c.expected)) << c.name;
  }
}

TEST(KeyDecoderOracle, PastedTextLosesItsMarkers) {
  // Bracketed paste is only sent when enabled; enable it in the emulator.
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  VTermState* state = vterm_obtain_state(vt);
  vterm_state_reset(state, 1);
  const char enable[] = "\x1b[?2004h";
  vterm_input_write(vt, enable, sizeof enable - 1);
  vterm_keyboard_start_paste(vt);
  std::string bytes;
  char buf[64];
  for (std::size_t n; (n = vterm_output_read(vt, buf, sizeof buf)) > 0;) bytes.append(buf, n);
  bytes += "12";
  vterm_keyboard_end_paste(vt);
  for (std::size_t n; (n = vterm_output_read(vt, buf, sizeof buf)) > 0;) bytes.append(buf, n);
  vterm_free(vt);
  ASSERT_NE(bytes, "12") << "the emulator sent no paste markers";
  EXPECT_EQ(decode(bytes), words({ch('1'), ch('2')}));
}

TEST(KeyDecoder, SingleBytes) {
  const struct {
    std::string bytes;
    Key expected;
  } cases[] = {
      {"a", ch('a')},   {"Z", ch('Z')},
      {" ", ch(32)},    {"~", ch(126)},
      {"\x01", ch(1)},  {"\x03", ch(3)},
      {"\x08", ch(8)},  // Ctrl+H stays Backspace
      {"\x7f", ch(8)},  // DEL is what Backspace sends
      {"\x09", ch(9)},  {"\r", ch(13)},
      {"\n", ch(10)},  // Ctrl+J is not Enter
      {"\x1c", ch(28)}, {"\x1d", ch(29)},
      {"\x1a", ch(26)}, {std::string(1, '\0'), ext(scan::kCtrl2)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode(c.bytes), words({c.expected})) << describe(c.expected);
}

TEST(KeyDecoder, SequencesOfOtherTerminals) {
  const struct {
    const char* name;
    std::string bytes;
    Key expected;
  } cases[] = {
      // xterm in application cursor mode, and without modifier parameters.
      {"SS3 Up", "\x1bOA", ext(72)},
      {"SS3 Down", "\x1bOB", ext(80)},
      {"SS3 Right", "\x1bOC", ext(77)},
      {"SS3 Left", "\x1bOD", ext(75)},
      {"SS3 Home", "\x1bOH", ext(71)},
      {"SS3 End", "\x1bOF", ext(79)},
      {"SS3 F1", "\x1bOP", ext(59)},
      {"SS3 F4", "\x1bOS", ext(62)},
      {"SS3 with modifier", "\x1bO5D", ext(115)},
      {"SS3 Shift+F2", "\x1bO2Q", ext(85)},
      {"CSI Ctrl+Right", "\x1b[1;5C", ext(116)},
      {"CSI Ctrl+End", "\x1b[1;5F", ext(117)},
      {"CSI Ctrl+Home", "\x1b[1;5H", ext(119)},
      {"CSI Ctrl+PageUp", "\x1b[5;5~", ext(132)},
      {"CSI Ctrl+PageDown", "\x1b[6;5~", ext(118)},
      {"Meta as Alt", "\x1b[1;9A", ext(152)},
      // VT220 editing keys, rxvt's Home and End.
      {"VT220 Home", "\x1b[1~", ext(71)},
      {"VT220 End", "\x1b[4~", ext(79)},
      {"rxvt Home", "\x1b[7~", ext(71)},
      {"rxvt End", "\x1b[8~", ext(79)},
      {"F5", "\x1b[15~", ext(63)},
      {"F6", "\x1b[17~", ext(64)},
      {"F10", "\x1b[21~", ext(68)},
      {"F11", "\x1b[23~", ext(133)},
      {"F12", "\x1b[24~", ext(134)},
      // rxvt: F1-F4, modifiers as the last byte, Ctrl and Shift arrows.
      {"rxvt F1", "\x1b[11~", ext(59)},
      {"rxvt F4", "\x1b[14~", ext(62)},
      {"rxvt Ctrl+F1", "\x1b[11^", ext(94)},
      {"rxvt Shift+F11", "\x1b[23$", ext(135)},
      {"rxvt Shift+F3", "\x1b[25~", ext(86)},
      {"rxvt Shift+F10", "\x1b[34~", ext(93)},
      {"rxvt Shift+Insert", "\x1b[2$", ext(82)},
      {"rxvt Ctrl+Delete", "\x1b[3^", ext(147)},
      {"rxvt Ctrl+Home", "\x1b[7^", ext(119)},
      {"rxvt Ctrl+End", "\x1b[8^", ext(117)},
      {"rxvt Ctrl+Shift+PageUp", "\x1b[5@", ext(132)},
      {"rxvt Ctrl+Up", "\x1bOa", ext(141)},
      {"rxvt Ctrl+Down", "\x1bOb", ext(145)},
      {"rxvt Ctrl+Right", "\x1bOc", ext(116)},
      {"rxvt Ctrl+Left", "\x1bOd", ext(115)},
      {"rxvt Shift+Up", "\x1b[a", ext(72)},
      {"rxvt Shift+Left", "\x1b[d", ext(75)},
      // The Linux console's F1-F5.
      {"linux F1", "\x1b[[A", ext(59)},
      {"linux F3", "\x1b[[C", ext(61)},
      {"linux F5", "\x1b[[E", ext(63)},
      // Keypad in application mode, modifyOtherKeys, backtab.
      {"keypad Enter", "\x1bOM", ch(13)},
      {"keypad 0", "\x1bOp", ch('0')},
      {"keypad 9", "\x1bOy", ch('9')},
      {"keypad minus", "\x1bOm", ch('-')},
      {"modifyOtherKeys Ctrl+A", "\x1b[27;5;97~", ch(1)},
      {"modifyOtherKeys Alt+W", "\x1b[27;3;119~", ext(17)},
      {"backtab", "\x1b[Z", ext(15)},
      // Alt with a letter.
      {"Alt+x", "\x1bx", ext(45)},
      {"Alt+P", "\x1bP", ext(25)},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), words({c.expected})) << c.name;
}

TEST(KeyDecoder, UnknownAndMalformedSequencesLeakNothing) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Key> expected;
  } cases[] = {
      {"unknown tilde number", "\x1b[99~x", {ch('x')}},
      {"device attributes reply", "\x1b[?1;2cx", {ch('x')}},
      {"mouse report", "\x1b[<0;10;5Mx", {ch('x')}},
      {"focus in", "\x1b[Ix", {ch('x')}},
      {"keypad centre", "\x1b[E\x1bOE", {}},
      {"unknown SS3", "\x1bO~y", {ch('y')}},
      {"unknown Linux console key", "\x1b[[Zq", {ch('q')}},
      {"control byte inside", "\x1b[12\r", {ch(13)}},
      {"sequence cut by a new one", "\x1b[1;\x1b[B", {ext(80)}},
      {"DEL inside", "\x1b[3\x7f", {ch(8)}},
      {"paste markers alone", "\x1b[200~\x1b[201~", {}},
      {"Esc Esc then a key", "\x1b\x1b[A", {ch(27), ext(72)}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), describe(c.expected)) << c.name;
}

TEST(KeyDecoder, EndlessSequenceIsCutOffAndDropped) {
  const std::string digits(5000, '1');
  EXPECT_EQ(decode("\x1b[" + digits + "Az"), words({ch('z')}));
  EXPECT_EQ(decode("\x1bO" + digits + "Bz"), words({ch('z')}));

  // The same arriving in small reads; afterwards keys decode again.
  KeyDecoder d;
  std::vector<Key> keys;
  d.feed("\x1b[", 0);
  for (int i = 0; i < 50; ++i) {
    d.feed(std::string(100, '9'), 0);
    drain(d, 0, keys);
  }
  d.feed(";5A", 0);
  d.feed("k", 0);
  drain(d, 0, keys);
  EXPECT_EQ(describe(keys), words({ch('k')}));

  // A run of garbage ends with a quiet spell too: a digit typed later counts.
  KeyDecoder q;
  keys.clear();
  q.feed(std::string("\x1b[").append(100, '4'), 0);
  drain(q, 0, keys);
  q.feed("7", 500);
  drain(q, 500, keys);
  EXPECT_EQ(describe(keys), words({ch('7')}));
}

TEST(KeyDecoder, LoneEscResolvesAfterTheTimeout) {
  KeyDecoder d;
  d.feed("\x1b", 1000);
  EXPECT_FALSE(d.next(1000));
  EXPECT_EQ(d.ms_until_timeout(1000), addon::kEscTimeoutMs);
  EXPECT_EQ(d.ms_until_timeout(1010), addon::kEscTimeoutMs - 10);
  EXPECT_FALSE(d.next(1000 + addon::kEscTimeoutMs - 1));
  const auto k = d.next(1000 + addon::kEscTimeoutMs);
  ASSERT_TRUE(k);
  EXPECT_EQ(describe(*k), "c27");
  EXPECT_EQ(d.ms_until_timeout(1000 + addon::kEscTimeoutMs), -1);
  EXPECT_FALSE(d.next(5000));
  // The bytes of one key may come 50 ms apart; a lone Esc acts within 100.
  EXPECT_GT(addon::kEscTimeoutMs, 50);
  EXPECT_LT(addon::kEscTimeoutMs, 100);
}

TEST(KeyDecoder, HeldBytesResolveByTheLastByteTheyGot) {
  // A sequence whose pieces come 50 ms apart (a loaded link) still
  // decodes as one key.
  KeyDecoder d;
  std::vector<Key> keys;
  d.feed("\x1b", 0);
  drain(d, 50, keys);
  d.feed("[1;", 50);
  drain(d, 100, keys);
  d.feed("5", 100);
  drain(d, 150, keys);
  d.feed("C", 150);
  drain(d, 150, keys);
  EXPECT_EQ(describe(keys), words({ext(116)}));
  EXPECT_EQ(d.ms_until_timeout(150), -1);
}

TEST(KeyDecoder, QuietSpellSplitsEscFromWhatFollows) {
  // The bytes after a quiet spell are new keys, even when the decoder was
  // not asked in between.
  KeyDecoder d;
  std::vector<Key> keys;
  d.feed("\x1b", 0);
  d.feed("[A", addon::kEscTimeoutMs + 5);
  drain(d, addon::kEscTimeoutMs + 5, keys);
  EXPECT_EQ(describe(keys), words({ch(27), ch('['), ch('A')}));
}

TEST(KeyDecoder, HeldStartsResolvedByTimeout) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Key> expected;
  } cases[] = {
      {"Esc", "\x1b", {ch(27)}},
      {"Esc Esc", "\x1b\x1b", {ch(27), ch(27)}},
      {"Alt+O", "\x1bO", {ext(24)}},
      // Esc and a byte that could open a sequence, alone: Alt with that key.
      {"Alt+[", "\x1b[", {ext(26)}},
      {"Alt+]", "\x1b]", {ext(27)}},
      {"Alt+Shift+P", "\x1bP", {ext(25)}},
      {"CSI with parameters", "\x1b[1;5", {}},
      {"Linux console start", "\x1b[[", {}},
      {"half a UTF-8 character", "\xc3", {}},
      {"two thirds of one", "\xe2\x82", {}},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    std::vector<Key> keys;
    d.feed(c.bytes, 0);
    drain(d, 0, keys);
    EXPECT_EQ(d.ms_until_timeout(0), addon::kEscTimeoutMs) << c.name;
    drain(d, addon::kEscTimeoutMs, keys);
    EXPECT_EQ(describe(keys), describe(c.expected)) << c.name;
    EXPECT_EQ(d.ms_until_timeout(addon::kEscTimeoutMs), -1) << c.name;
    // Afterwards the decoder is back to normal.
    d.feed("a", 200);
    EXPECT_EQ(describe(d.next(200).value_or(Key{})), "c97") << c.name;
  }
}

// Esc and any byte that opens no sequence is one Alt chord: never the Esc
// key (which would clear an entry) and then the byte (which would answer a
// question).
TEST(KeyDecoder, EscAndACharacterIsOneAltChord) {
  const struct {
    const char* name;
    std::string bytes;
    Key expected;
  } cases[] = {
      {"Alt+5",
       "\x1b"
       "5",
       ext(124)},
      {"Alt+1",
       "\x1b"
       "1",
       ext(scan::kAlt1)},
      {"Alt+0",
       "\x1b"
       "0",
       ext(scan::kAlt0)},
      {"Alt+! is Alt+1", "\x1b!", ext(scan::kAlt1)},
      {"Alt+Enter", "\x1b\r", ext(scan::kAltEnter)},
      {"Alt+Backspace", "\x1b\x7f", ext(scan::kAltBackspace)},
      {"Alt+Tab", "\x1b\t", ext(scan::kAltTab)},
      {"Alt+minus", "\x1b-", ext(130)},
      {"Alt+slash", "\x1b/", ext(53)},
      {"Alt+Space", "\x1b ", ext(57)},
      {"Alt+y", "\x1by", ext(21)},
      {"Ctrl+Alt+A", "\x1b\x01", ext(30)},
      {"Alt+e acute", "\x1b\xc3\xa9", ext(scan::kAltOther)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes + "k"), words({c.expected, ch('k')})) << c.name;
    // The same with the character arriving 50 ms after the Esc.
    KeyDecoder d;
    std::vector<Key> keys;
    d.feed("\x1b", 0);
    drain(d, 50, keys);
    d.feed(c.bytes.substr(1), 50);
    drain(d, 50, keys);
    drain(d, 1000, keys);
    EXPECT_EQ(describe(keys), words({c.expected})) << c.name << " split";
  }
}

// A mode report (DECRPM) that a terminal sends when some program asked
// has `$` as an intermediate before its final byte: the whole report is no
// key, whole or byte by byte. `$` at the end, after a quiet spell or
// before a byte that cannot end a sequence, stays rxvt's shifted key.
TEST(KeyDecoder, ModeReportsGiveNoKeyWhileRxvtsDollarKeysStay) {
  for (const std::string report :
       {"\x1b[?2026;2$y", "\x1b[4;1$y", "\x1b[?1049;0$y", "\x9b?25;1$y", "\xc2\x9b?2004;2$y"}) {
    SCOPED_TRACE(report.substr(1));
    EXPECT_EQ(decode(report + "5"), words({ch('5')}));
    EXPECT_EQ(decode_byte_by_byte(report + "5"), words({ch('5')}));
  }
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Key> expected;
  } cases[] = {
      {"alone", "\x1b[2$", {ext(82)}},
      {"before another key", "\x1b[2$\x1b[A", {ext(82), ext(72)}},
      {"before a digit", "\x1b[23$5", {ext(135), ch('5')}},
      {"before a space", "\x1b[2$ ", {ext(82), ch(' ')}},
      {"twice", "\x1b[2$\x1b[2$", {ext(82), ext(82)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes), describe(c.expected)) << c.name;
    EXPECT_EQ(decode_byte_by_byte(c.bytes), describe(c.expected)) << c.name << " byte by byte";
  }
  // Held, then a quiet spell: the key; a letter after the spell is a key
  // of its own, not the final byte of a report.
  KeyDecoder d;
  std::vector<Key> keys;
  d.feed("\x1b[2$", 0);
  drain(d, 0, keys);
  EXPECT_TRUE(keys.empty());
  drain(d, addon::kEscTimeoutMs, keys);
  d.feed("y", 500);
  drain(d, 500, keys);
  EXPECT_EQ(describe(keys), words({ext(82), ch('y')}));
}

// A terminal's answers in string sequences (a colour, a setting) are taken
// up to their terminator, BEL or ESC \, and give no key at all.
TEST(KeyDecoder, StringSequencesGiveNoKey) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"colour answer ending in BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
      {"colour answer ending in ESC \\", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\"},
      {"setting answer", "\x1bP1$r0m\x1b\\"},
      {"DCS with digits and letters", "\x1bP>|xterm(390)\x1b\\"},
      {"SOS", "\x1bXhello\x1b\\"},
      {"PM", "\x1b^private\x1b\\"},
      {"APC", "\x1b_application\x07"},
      {"Esc inside is no terminator",
       "\x1b]2;a\x1b"
       "b\x07"},
      {"overlong", "\x1b]" + std::string(2000, 'y') + "\x07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes + "5"), words({ch('5')})) << c.name;
    // Split at every byte: the pieces come one by one.
    KeyDecoder d;
    std::vector<Key> keys;
    const std::string all = c.bytes + "5";
    for (std::size_t i = 0; i < all.size(); ++i) {
      d.feed(all.substr(i, 1), static_cast<std::int64_t>(i));
      drain(d, static_cast<std::int64_t>(i), keys);
    }
    drain(d, 100000, keys);
    EXPECT_EQ(describe(keys), words({ch('5')})) << c.name << " byte by byte";
  }
}

// A string that never ends is dropped after a quiet spell or at its cap,
// and the keys typed after it count again.
TEST(KeyDecoder, UnterminatedStringsEndWithAQuietSpell) {
  KeyDecoder d;
  std::vector<Key> keys;
  d.feed("\x1b]11;rgb:00", 0);
  drain(d, 0, keys);
  drain(d, addon::kEscTimeoutMs, keys);
  EXPECT_EQ(d.ms_until_timeout(addon::kEscTimeoutMs), -1);
  d.feed("7", 500);
  drain(d, 500, keys);
  EXPECT_EQ(describe(keys), words({ch('7')}));

  // Past the cap: the rest is dropped until the quiet spell.
  KeyDecoder q;
  keys.clear();
  q.feed("\x1bP" + std::string(5000, 'z'), 0);
  drain(q, 0, keys);
  q.feed("zzz", 10);
  drain(q, 10, keys);
  EXPECT_TRUE(keys.empty()) << describe(keys).size();
  q.feed("8", 500);
  drain(q, 500, keys);
  EXPECT_EQ(describe(keys), words({ch('8')}));
}

TEST(KeyDecoder, InvalidUtf8IsDropped) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Key> expected;
  } cases[] = {
      {"lone continuation",
       "\x80"
       "a",
       {ch('a')}},
      {"cut short", "\xc3(", {ch('(')}},
      {"overlong slash",
       "\xc0\xaf"
       "b",
       {ch('b')}},
      {"overlong three bytes",
       "\xe0\x80\xaf"
       "b",
       {ch('b')}},
      {"surrogate",
       "\xed\xa0\x80"
       "c",
       {ch('c')}},
      {"above U+10FFFF",
       "\xf4\x90\x80\x80"
       "d",
       {ch('d')}},
      {"invalid lead",
       "\xff\xfe"
       "e",
       {ch('e')}},
      {"cut by Esc", "\xc3\x1b[A", {ext(72)}},
      // Continuation bytes of a malformed character are no 8-bit controls.
      {"overlong with the value of CSI",
       "\xe0\x9b\x80"
       "5",
       {ch('5')}},
      {"two-byte overlong with the value of OSC",
       "\xc1\x9d"
       "5",
       {ch('5')}},
      {"four-byte lead out of range",
       "\xf5\x90\x80\x80"
       "6",
       {ch('6')}},
      {"valid after invalid", "\xa9\xc3\xa9", {ch(130)}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), describe(c.expected)) << c.name;
}

TEST(KeyDecoder, EverySplitDecodesAsTheWhole) {
  TerminalKeyboard kb;
  std::string input = "ab\x7f\r\n";
  input += kb.key(VTERM_KEY_UP, kCtrl) + kb.key(VTERM_KEY_FUNCTION(12), kShift) +
           kb.key(VTERM_KEY_DEL, 0);
  input += kb.unichar(U'é', 0) + kb.unichar(U'£', 0) + kb.unichar(U'q', kAlt);
  input += "\x1b\x1b[[B\x1bOa\x1b[2$\x1b[200~x\x1b[201~\x1b[99~";
  input.push_back('\0');
  input += "\xf0\x9f\x98\x80z";
  input += std::string("\x1b[").append(60, '1').append("~y");
  const auto whole = decode(input);
  ASSERT_GE(whole.size(), 15u);
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    KeyDecoder d;
    std::vector<Key> keys;
    d.feed(input.substr(0, cut), 0);
    drain(d, 0, keys);
    d.feed(input.substr(cut), 0);
    drain(d, 0, keys);
    drain(d, 1000, keys);
    ASSERT_EQ(describe(keys), whole) << "cut at " << cut;
  }
  // And one byte at a time.
  KeyDecoder d;
  std::vector<Key> keys;
  for (char c : input) {
    d.feed(std::string(1, c), 0);
    drain(d, 0, keys);
  }
  drain(d, 1000, keys);
  EXPECT_EQ(describe(keys), whole);
}

// Keys whose bytes arrive in pieces some milliseconds apart, as over a
// slow link, on the decoder's own clock: any gap shorter than the timeout
// keeps them one key; a gap of the timeout makes the Esc stand alone.
TEST(KeyDecoder, KeysInPiecesDecodeWholeWhileTheGapsStayBelowTheTimeout) {
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    Key key;
  } cases[] = {
      {"PageUp in two", {"\x1b", "[5~"}, ext(scan::kPageUp)},
      {"PageUp in four", {"\x1b", "[", "5", "~"}, ext(scan::kPageUp)},
      {"Left in two", {"\x1b", "[D"}, ext(scan::kLeft)},
      {"F1 of SS3 in two", {"\x1bO", "P"}, ext(59)},
  };
  const int gaps[] = {0, 1, 30, 40, 50, addon::kEscTimeoutMs - 1};
  for (const auto& c : cases) {
    for (const int gap : gaps) {
      KeyDecoder d;
      std::vector<Key> keys;
      std::int64_t now = 0;
      for (const std::string& piece : c.pieces) {
        drain(d, now, keys);  // the program looks in between
        d.feed(piece, now);
        drain(d, now, keys);
        now += gap;
      }
      drain(d, now + 1000, keys);
      EXPECT_EQ(describe(keys), words({c.key})) << c.name << ", " << gap << " ms apart";
    }
    // One gap of the whole timeout: what came before it stood alone.
    KeyDecoder d;
    std::vector<Key> keys;
    d.feed(c.pieces[0], 0);
    drain(d, addon::kEscTimeoutMs, keys);
    ASSERT_FALSE(keys.empty()) << c.name;
    EXPECT_NE(describe(keys.front()), describe(c.key)) << c.name;
  }
}

TEST(KeyDecoder, ClearForgetsHeldBytesAndKeys) {
  KeyDecoder d;
  d.feed("ab\x1b[1;", 0);
  d.clear();
  EXPECT_EQ(d.ms_until_timeout(0), -1);
  d.feed("5C", 0);
  std::vector<Key> keys;
  drain(d, 1000, keys);
  EXPECT_EQ(describe(keys), words({ch('5'), ch('C')}));
}

TEST(RedirectedKeyDecoder, OneByteAKeyAndLineEndsAsEnter) {
  const struct {
    const char* name;
    std::vector<std::string> feeds;
    std::vector<Key> expected;
  } cases[] = {
      {"LF", {"ab\n"}, {ch('a'), ch('b'), ch(13)}},
      {"CR LF", {"a\r\nb"}, {ch('a'), ch(13), ch('b')}},
      {"CR LF across reads", {"a\r", "\nb"}, {ch('a'), ch(13), ch('b')}},
      {"CR alone", {"\r\r\n"}, {ch(13), ch(13)}},
      {"empty lines", {"\n\n"}, {ch(13), ch(13)}},
      {"LF CR", {"\n\r"}, {ch(13), ch(13)}},
      {"no escape decoding", {"\x1b[A"}, {ch(27), ch('['), ch('A')}},
      {"DEL and high bytes as they are", {"\x7f\x82"}, {ch(127), ch(130)}},
      {"NUL", {std::string(1, '\0')}, {ext(scan::kCtrl2)}},
  };
  for (const auto& c : cases) {
    addon::RedirectedKeyDecoder d;
    std::vector<Key> keys;
    for (const auto& f : c.feeds) {
      d.feed(f);
      while (auto k = d.next()) keys.push_back(*k);
    }
    EXPECT_EQ(describe(keys), describe(c.expected)) << c.name;
  }
}

TEST(RedirectedKeyDecoder, ClearForgetsAPendingCr) {
  addon::RedirectedKeyDecoder d;
  d.feed("x\r");
  d.clear();
  EXPECT_FALSE(d.next());
  d.feed("\n");
  EXPECT_EQ(describe(d.next().value_or(Key{})), "c13");
}

TEST(AltLetterScan, LettersFollowTheKeyboardRows) {
  const struct {
    const char* row;
    int first;
  } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const auto& r : rows) {
    int expected = r.first;
    for (const char* p = r.row; *p != '\0'; ++p, ++expected) {
      EXPECT_EQ(scan::alt_letter_scan(*p), expected) << *p;
      EXPECT_EQ(scan::alt_letter_scan(static_cast<char>(*p - 32)), expected) << *p;
    }
  }
  for (char c : std::string("0@[`{ \x7f")) EXPECT_EQ(scan::alt_letter_scan(c), 0) << c;
}

}  // namespace
