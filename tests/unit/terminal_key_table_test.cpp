// What the terminals people use send for the keys the line editor knows,
// and for the numeric keypad, with the keypad transmit mode off (as a
// shell leaves them) and on (as the programs switch it while they run).
// Every row must decode to the key the PC keyboard gives, so that each
// editing key does the same in every terminal. The rows follow each
// terminal's terminfo entry (infocmp st-256color, xterm, rxvt-unicode,
// vte, linux) for the keys it lists, and the terminals' own key tables
// for what terminfo leaves out (st's forms outside keypad transmit mode,
// the keypads with Num Lock on and off). The rows of st, xterm and urxvt
// agree with what st 0.9, xterm 379 and urxvt 9.30 sent for synthesized
// key presses; libvterm stands in for xterm where it can produce a row.
#include <vterm.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "key_words.h"
#include "keys/key.h"
#include "keys/scan_codes.h"

namespace {

using addon::Key;
using addon::testing::ch;
using addon::testing::decode;
using addon::testing::decode_byte_by_byte;
using addon::testing::describe;
using addon::testing::ext;
using addon::testing::words;
namespace scan = addon::scan;

// The PC keys of the line editor's table.
const Key kEnter = ch(13);
const Key kBackspace = ch(8);
const Key kTab = ch(9);
const Key kEsc = ch(27);
const Key kDelete = ext(scan::kDelete);
const Key kInsert = ext(scan::kInsert);
const Key kLeft = ext(scan::kLeft);
const Key kRight = ext(scan::kRight);
const Key kUp = ext(scan::kUp);
const Key kDown = ext(scan::kDown);
const Key kHome = ext(scan::kHome);
const Key kEnd = ext(scan::kEnd);
const Key kPageUp = ext(scan::kPageUp);
const Key kPageDown = ext(scan::kPageDown);
const Key kCtrlLeft = ext(scan::kCtrlLeft);
const Key kCtrlRight = ext(scan::kCtrlRight);
const Key kCtrlEnd = ext(scan::kCtrlEnd);
const Key kCtrlHome = ext(scan::kCtrlHome);
const Key kCtrlInsert = ext(scan::kCtrlInsert);
const Key kCtrlDelete = ext(scan::kCtrlDelete);
const Key kF1 = ext(scan::kF1);
const Key kF5 = ext(scan::kF1 + 4);

struct Row {
  const char* terminal;  // and the mode it is in
  const char* key;
  std::string bytes;
  Key expected;
};

// The keys every terminal of the list sends alike, in both modes.
const Row kShared[] = {
    {"all", "Enter", "\r", kEnter},
    {"all", "Backspace", "\x7f", kBackspace},
    {"all", "Ctrl+H", "\x08", kBackspace},
    {"all", "Tab", "\t", kTab},
    {"all", "Esc", "\x1b", kEsc},
    {"all", "PageUp", "\x1b[5~", kPageUp},
    {"all", "PageDown", "\x1b[6~", kPageDown},
};

const Row kXterm[] = {
    // Keypad transmit mode off.
    {"xterm", "Delete", "\x1b[3~", kDelete},
    {"xterm", "Insert", "\x1b[2~", kInsert},
    {"xterm", "Left", "\x1b[D", kLeft},
    {"xterm", "Right", "\x1b[C", kRight},
    {"xterm", "Up", "\x1b[A", kUp},
    {"xterm", "Down", "\x1b[B", kDown},
    {"xterm", "Home", "\x1b[H", kHome},
    {"xterm", "End", "\x1b[F", kEnd},
    {"xterm", "Ctrl+Left", "\x1b[1;5D", kCtrlLeft},
    {"xterm", "Ctrl+Right", "\x1b[1;5C", kCtrlRight},
    {"xterm", "Ctrl+End", "\x1b[1;5F", kCtrlEnd},
    {"xterm", "Ctrl+Home", "\x1b[1;5H", kCtrlHome},
    {"xterm", "F1", "\x1bOP", kF1},
    {"xterm", "F5", "\x1b[15~", kF5},
    {"xterm", "keypad 7", "7", ch('7')},
    {"xterm", "keypad Enter", "\r", kEnter},
    {"xterm", "keypad End, Num Lock off", "\x1b[F", kEnd},
    // Keypad transmit mode on (smkx: ESC [ ? 1 h ESC =).
    {"xterm keypad", "Delete", "\x1b[3~", kDelete},
    {"xterm keypad", "Insert", "\x1b[2~", kInsert},
    {"xterm keypad", "Left", "\x1bOD", kLeft},
    {"xterm keypad", "Right", "\x1bOC", kRight},
    {"xterm keypad", "Up", "\x1bOA", kUp},
    {"xterm keypad", "Down", "\x1bOB", kDown},
    {"xterm keypad", "Home", "\x1bOH", kHome},
    {"xterm keypad", "End", "\x1bOF", kEnd},
    {"xterm keypad", "Ctrl+Left", "\x1b[1;5D", kCtrlLeft},
    {"xterm keypad", "Ctrl+Right", "\x1b[1;5C", kCtrlRight},
    {"xterm keypad", "Ctrl+End", "\x1b[1;5F", kCtrlEnd},
    {"xterm keypad", "Ctrl+Home", "\x1b[1;5H", kCtrlHome},
    {"xterm keypad", "F1", "\x1bOP", kF1},
    // With Num Lock on xterm's keypad sends digits in both modes; the
    // application forms (terminfo ka1 ... kc3) come where its numLock
    // resource is off, and from emulators that always send them.
    {"xterm keypad", "keypad 7, Num Lock on", "7", ch('7')},
    {"xterm keypad", "keypad End, Num Lock off", "\x1bOF", kEnd},
    {"xterm keypad", "keypad Up, Num Lock off", "\x1bOA", kUp},
    {"xterm keypad", "keypad 0", "\x1bOp", ch('0')},
    {"xterm keypad", "keypad 1", "\x1bOq", ch('1')},
    {"xterm keypad", "keypad 5", "\x1bOu", ch('5')},
    {"xterm keypad", "keypad 9", "\x1bOy", ch('9')},
    {"xterm keypad", "keypad Enter", "\x1bOM", kEnter},
    {"xterm keypad", "keypad .", "\x1bOn", ch('.')},
    {"xterm keypad", "keypad +", "\x1bOk", ch('+')},
    {"xterm keypad", "keypad -", "\x1bOm", ch('-')},
    {"xterm keypad", "keypad *", "\x1bOj", ch('*')},
    {"xterm keypad", "keypad /", "\x1bOo", ch('/')},
};

const Row kSt[] = {
    // Keypad transmit mode off: st's own editing forms.
    {"st", "Delete", "\x1b[P", kDelete},
    {"st", "Insert", "\x1b[4h", kInsert},
    {"st", "Ctrl+End", "\x1b[J", kCtrlEnd},
    {"st", "Left", "\x1b[D", kLeft},
    {"st", "Right", "\x1b[C", kRight},
    {"st", "Up", "\x1b[A", kUp},
    {"st", "Down", "\x1b[B", kDown},
    {"st", "Home", "\x1b[H", kHome},
    {"st", "End", "\x1b[4~", kEnd},
    {"st", "Ctrl+Left", "\x1b[1;5D", kCtrlLeft},
    {"st", "Ctrl+Right", "\x1b[1;5C", kCtrlRight},
    // st has no form of its own for Ctrl+Home: it sends Home's.
    {"st", "Ctrl+Home", "\x1b[H", kHome},
    {"st", "Shift+Home", "\x1b[2J", kHome},
    {"st", "Shift+End", "\x1b[K", kEnd},
    {"st", "Shift+Delete", "\x1b[2K", kDelete},
    {"st", "Shift+Insert", "\x1b[4l", kInsert},
    {"st", "Ctrl+Insert", "\x1b[L", kCtrlInsert},
    {"st", "F1", "\x1bOP", kF1},
    {"st", "F5", "\x1b[15~", kF5},
    {"st", "keypad 3", "3", ch('3')},
    {"st", "keypad Enter", "\r", kEnter},
    {"st", "keypad Delete, Num Lock off", "\x1b[P", kDelete},
    {"st", "keypad Insert, Num Lock off", "\x1b[4h", kInsert},
    // Keypad transmit mode on: the forms of st's terminfo entry.
    {"st keypad", "Delete", "\x1b[3~", kDelete},
    {"st keypad", "Insert", "\x1b[2~", kInsert},
    {"st keypad", "Ctrl+End", "\x1b[1;5F", kCtrlEnd},
    {"st keypad", "Left", "\x1bOD", kLeft},
    {"st keypad", "Right", "\x1bOC", kRight},
    {"st keypad", "Up", "\x1bOA", kUp},
    {"st keypad", "Down", "\x1bOB", kDown},
    {"st keypad", "Home", "\x1b[1~", kHome},
    {"st keypad", "End", "\x1b[4~", kEnd},
    {"st keypad", "Ctrl+Left", "\x1b[1;5D", kCtrlLeft},
    {"st keypad", "Ctrl+Right", "\x1b[1;5C", kCtrlRight},
    {"st keypad", "Ctrl+Home", "\x1b[1~", kHome},
    {"st keypad", "Shift+Home", "\x1b[1;2H", kHome},
    {"st keypad", "Shift+End", "\x1b[1;2F", kEnd},
    {"st keypad", "Shift+Delete", "\x1b[3;2~", kDelete},
    {"st keypad", "Ctrl+Insert", "\x1b[2;5~", kCtrlInsert},
    {"st keypad", "Ctrl+Delete", "\x1b[3;5~", kCtrlDelete},
    {"st keypad", "F1", "\x1bOP", kF1},
    // st's keypad sends digits while its own Num Lock mode is on (the
    // default), the application forms once that is switched off.
    {"st keypad", "keypad 3", "3", ch('3')},
    {"st keypad", "keypad Enter", "\r", kEnter},
    {"st keypad", "keypad 3, st Num Lock off", "\x1bOs", ch('3')},
    {"st keypad", "keypad 8, st Num Lock off", "\x1bOx", ch('8')},
    // With the keyboard's Num Lock off st sends the keypad's Home, End,
    // Insert and Delete as the editing keys, but its arrows in the digits'
    // application forms (the VT100's keypad), which are digits here.
    {"st keypad", "keypad Home, Num Lock off", "\x1b[1~", kHome},
    {"st keypad", "keypad Delete, Num Lock off", "\x1b[3~", kDelete},
    {"st keypad", "keypad Up, Num Lock off", "\x1bOx", ch('8')},
    {"st keypad", "keypad Enter, st Num Lock off", "\x1bOM", kEnter},
    {"st keypad", "keypad -, st Num Lock off", "\x1bOm", ch('-')},
};

const Row kUrxvt[] = {
    {"urxvt", "Delete", "\x1b[3~", kDelete},
    {"urxvt", "Insert", "\x1b[2~", kInsert},
    {"urxvt", "Left", "\x1b[D", kLeft},
    {"urxvt", "Right", "\x1b[C", kRight},
    {"urxvt", "Up", "\x1b[A", kUp},
    {"urxvt", "Down", "\x1b[B", kDown},
    {"urxvt", "Home", "\x1b[7~", kHome},
    {"urxvt", "End", "\x1b[8~", kEnd},
    {"urxvt", "Ctrl+Left", "\x1bOd", kCtrlLeft},
    {"urxvt", "Ctrl+Right", "\x1bOc", kCtrlRight},
    {"urxvt", "Ctrl+End", "\x1b[8^", kCtrlEnd},
    {"urxvt", "Ctrl+Home", "\x1b[7^", kCtrlHome},
    {"urxvt", "Shift+Left", "\x1b[d", kLeft},
    {"urxvt", "F1", "\x1b[11~", kF1},
    {"urxvt", "F5", "\x1b[15~", kF5},
    {"urxvt", "keypad 4", "4", ch('4')},
    {"urxvt", "keypad Enter", "\r", kEnter},
    {"urxvt", "keypad Home, Num Lock off", "\x1b[7~", kHome},
    // Keypad transmit mode on: cursor keys in their application forms,
    // the keypad in its own.
    {"urxvt keypad", "Left", "\x1bOD", kLeft},
    {"urxvt keypad", "Up", "\x1bOA", kUp},
    {"urxvt keypad", "Home", "\x1b[7~", kHome},
    {"urxvt keypad", "Ctrl+Left", "\x1bOd", kCtrlLeft},
    {"urxvt keypad", "keypad 4, Num Lock on", "4", ch('4')},
    {"urxvt keypad", "keypad *", "\x1bOj", ch('*')},
    // With Num Lock off every key of urxvt's keypad sends its digit's
    // application form, which is the digit here.
    {"urxvt keypad", "keypad Left, Num Lock off", "\x1bOt", ch('4')},
    {"urxvt keypad", "keypad Insert, Num Lock off", "\x1bOp", ch('0')},
    {"urxvt keypad", "keypad Delete, Num Lock off", "\x1bOn", ch('.')},
    {"urxvt keypad", "keypad Enter", "\x1bOM", kEnter},
    {"urxvt keypad", "keypad ,", "\x1bOl", ch(',')},
};

const Row kVte[] = {
    {"VTE", "Delete", "\x1b[3~", kDelete},
    {"VTE", "Insert", "\x1b[2~", kInsert},
    {"VTE", "Left", "\x1b[D", kLeft},
    {"VTE", "Up", "\x1b[A", kUp},
    {"VTE", "Home", "\x1b[H", kHome},
    {"VTE", "End", "\x1b[F", kEnd},
    {"VTE", "Ctrl+Left", "\x1b[1;5D", kCtrlLeft},
    {"VTE", "Ctrl+Right", "\x1b[1;5C", kCtrlRight},
    {"VTE", "Ctrl+End", "\x1b[1;5F", kCtrlEnd},
    {"VTE", "Ctrl+Home", "\x1b[1;5H", kCtrlHome},
    {"VTE", "F1", "\x1bOP", kF1},
    {"VTE", "keypad 6", "6", ch('6')},
    {"VTE", "keypad Enter", "\r", kEnter},
    {"VTE keypad", "Left", "\x1bOD", kLeft},
    {"VTE keypad", "Home", "\x1bOH", kHome},
    {"VTE keypad", "End", "\x1bOF", kEnd},
    {"VTE keypad", "keypad 6", "6", ch('6')},
    {"VTE keypad", "keypad Enter", "\x1bOM", kEnter},
};

// The Linux console is left in its normal mode (see keypad_transmit_test):
// in the application mode its keypad operators send the PF keys' codes.
const Row kLinux[] = {
    {"linux", "Delete", "\x1b[3~", kDelete},
    {"linux", "Insert", "\x1b[2~", kInsert},
    {"linux", "Left", "\x1b[D", kLeft},
    {"linux", "Right", "\x1b[C", kRight},
    {"linux", "Up", "\x1b[A", kUp},
    {"linux", "Home", "\x1b[1~", kHome},
    {"linux", "End", "\x1b[4~", kEnd},
    // Its default keymap sends the plain forms with Ctrl held.
    {"linux", "Ctrl+Left", "\x1b[D", kLeft},
    {"linux", "Ctrl+End", "\x1b[4~", kEnd},
    {"linux", "F1", "\x1b[[A", kF1},
    {"linux", "F5", "\x1b[[E", kF5},
    {"linux", "keypad 2", "2", ch('2')},
    {"linux", "keypad Enter", "\r", kEnter},
};

void expect_rows(const Row* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(decode(r.bytes), words({r.expected})) << r.terminal << ": " << r.key;
    // Followed by a typed digit, the key leaves the digit alone (Esc and
    // a digit are one Alt chord).
    if (r.bytes != "\x1b") {
      EXPECT_EQ(decode(r.bytes + "7"), words({r.expected, ch('7')})) << r.terminal << ": " << r.key;
    }
    // And byte by byte, as over a slow link.
    EXPECT_EQ(decode_byte_by_byte(r.bytes), words({r.expected})) << r.terminal << ": " << r.key;
  }
}

TEST(TerminalKeyTable, KeysEveryTerminalSendsAlike) { expect_rows(kShared, std::size(kShared)); }
TEST(TerminalKeyTable, Xterm) { expect_rows(kXterm, std::size(kXterm)); }
TEST(TerminalKeyTable, St) { expect_rows(kSt, std::size(kSt)); }
TEST(TerminalKeyTable, Urxvt) { expect_rows(kUrxvt, std::size(kUrxvt)); }
TEST(TerminalKeyTable, Vte) { expect_rows(kVte, std::size(kVte)); }
TEST(TerminalKeyTable, LinuxConsole) { expect_rows(kLinux, std::size(kLinux)); }

// Where st's own forms look like another terminal's, the decision: a
// parameter makes them the other terminal's key.
TEST(TerminalKeyTable, StFormsBesideTheSequencesTheyResemble) {
  const Row rows[] = {
      {"xterm", "Ctrl+F1", "\x1b[1;5P", ext(scan::kCtrlF1)},
      {"xterm", "Shift+F1", "\x1b[1;2P", ext(scan::kShiftF1)},
      {"VT220 style", "F1", "\x1b[1P", kF1},
      {"VT220 style", "F1", "\x1bO1P", kF1},
      {"xterm", "Ctrl+F4", "\x1b[1;5S", ext(scan::kCtrlF1 + 3)},
      {"st", "Delete", "\x1b[P", kDelete},
      {"st", "Insert", "\x1b[4h", kInsert},
  };
  expect_rows(rows, std::size(rows));
  // Modes and erasures no key sends give nothing.
  for (const char* bytes : {"\x1b[?4h", "\x1b[20h", "\x1b[3J", "\x1b[1K", "\x1b[2L"})
    EXPECT_EQ(decode(std::string(bytes) + "7"), words({ch('7')})) << bytes + 1;
}

// A terminfo entry's string capabilities, as infocmp prints them; empty
// when the entry (or infocmp) is not there.
std::map<std::string, std::string> terminfo_strings(const std::string& entry) {
  std::map<std::string, std::string> caps;
  const std::string command = "infocmp -1 -x " + entry + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return caps;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] != '\t') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || line.back() != ',') continue;
    const std::string raw = line.substr(eq + 1, line.size() - eq - 2);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c == '^' && i + 1 < raw.size()) {
        const char k = raw[++i];
        value += k == '?' ? '\x7f' : static_cast<char>(k & 0x1f);
      } else if (c == '\\' && i + 1 < raw.size()) {
        const char k = raw[++i];
        if (k == 'E' || k == 'e') {
          value += '\x1b';
        } else if (k >= '0' && k <= '7') {
          int v = k - '0';
          while (i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7')
            v = v * 8 + (raw[++i] - '0');
          value += static_cast<char>(v);
        } else if (k == 's') {
          value += ' ';
        } else {
          value += k;  // \\ \, \^ \:
        }
      } else {
        value += c;
      }
    }
    caps[line.substr(1, eq - 1)] = value;
  }
  return caps;
}

// The rows that terminfo describes are its entries' own: the capability
// of each key in the mode the entry's smkx sets (for the Linux console,
// which has none, the one mode).
TEST(TerminalKeyTable, RowsAgreeWithTheTerminfoEntries) {
  const struct {
    const char* entry;
    const char* capability;
    const char* terminal;
    const char* key;
  } checks[] = {
      {"xterm", "kbs", "all", "Backspace"},
      {"xterm", "kpp", "all", "PageUp"},
      {"xterm", "knp", "all", "PageDown"},
      {"xterm", "kdch1", "xterm keypad", "Delete"},
      {"xterm", "kich1", "xterm keypad", "Insert"},
      {"xterm", "kcub1", "xterm keypad", "Left"},
      {"xterm", "kcuf1", "xterm keypad", "Right"},
      {"xterm", "kcuu1", "xterm keypad", "Up"},
      {"xterm", "kcud1", "xterm keypad", "Down"},
      {"xterm", "khome", "xterm keypad", "Home"},
      {"xterm", "kend", "xterm keypad", "End"},
      {"xterm", "kf1", "xterm keypad", "F1"},
      {"xterm", "kf5", "xterm", "F5"},
      {"xterm", "kent", "xterm keypad", "keypad Enter"},
      {"xterm", "kc1", "xterm keypad", "keypad 1"},
      {"xterm", "kb2", "xterm keypad", "keypad 5"},
      {"xterm", "ka3", "xterm keypad", "keypad 9"},
      {"st-256color", "kbs", "all", "Backspace"},
      {"st-256color", "kdch1", "st keypad", "Delete"},
      {"st-256color", "kich1", "st keypad", "Insert"},
      {"st-256color", "kcub1", "st keypad", "Left"},
      {"st-256color", "kcuf1", "st keypad", "Right"},
      {"st-256color", "kcuu1", "st keypad", "Up"},
      {"st-256color", "kcud1", "st keypad", "Down"},
      {"st-256color", "khome", "st keypad", "Home"},
      {"st-256color", "kend", "st keypad", "End"},
      {"st-256color", "kf1", "st keypad", "F1"},
      {"st-256color", "kf5", "st", "F5"},
      {"st-256color", "kDC", "st keypad", "Shift+Delete"},
      {"st-256color", "kHOM", "st keypad", "Shift+Home"},
      {"st-256color", "kEND", "st keypad", "Shift+End"},
      {"st-256color", "kil1", "st keypad", "Ctrl+Insert"},
      {"rxvt-unicode", "kbs", "all", "Backspace"},
      {"rxvt-unicode", "kdch1", "urxvt", "Delete"},
      {"rxvt-unicode", "kich1", "urxvt", "Insert"},
      {"rxvt-unicode", "kcub1", "urxvt", "Left"},
      {"rxvt-unicode", "kcuf1", "urxvt", "Right"},
      {"rxvt-unicode", "kcuu1", "urxvt", "Up"},
      {"rxvt-unicode", "kcud1", "urxvt", "Down"},
      {"rxvt-unicode", "khome", "urxvt", "Home"},
      {"rxvt-unicode", "kend", "urxvt", "End"},
      {"rxvt-unicode", "kel", "urxvt", "Ctrl+End"},
      {"rxvt-unicode", "kLFT", "urxvt", "Shift+Left"},
      {"rxvt-unicode", "kf1", "urxvt", "F1"},
      {"rxvt-unicode", "kf5", "urxvt", "F5"},
      {"rxvt-unicode", "kent", "urxvt keypad", "keypad Enter"},
      {"vte", "kbs", "all", "Backspace"},
      {"vte", "kdch1", "VTE", "Delete"},
      {"vte", "kich1", "VTE", "Insert"},
      {"vte", "kcub1", "VTE keypad", "Left"},
      {"vte", "khome", "VTE keypad", "Home"},
      {"vte", "kend", "VTE keypad", "End"},
      {"vte", "kf1", "VTE", "F1"},
      {"vte", "kent", "VTE keypad", "keypad Enter"},
      {"linux", "kbs", "all", "Backspace"},
      {"linux", "kdch1", "linux", "Delete"},
      {"linux", "kich1", "linux", "Insert"},
      {"linux", "kcub1", "linux", "Left"},
      {"linux", "kcuf1", "linux", "Right"},
      {"linux", "kcuu1", "linux", "Up"},
      {"linux", "khome", "linux", "Home"},
      {"linux", "kend", "linux", "End"},
      {"linux", "kf1", "linux", "F1"},
      {"linux", "kf5", "linux", "F5"},
  };
  std::vector<const Row*> rows;
  auto add = [&](const Row* begin, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) rows.push_back(begin + i);
  };
  add(kShared, std::size(kShared));
  add(kXterm, std::size(kXterm));
  add(kSt, std::size(kSt));
  add(kUrxvt, std::size(kUrxvt));
  add(kVte, std::size(kVte));
  add(kLinux, std::size(kLinux));
  std::map<std::string, std::map<std::string, std::string>> entries;
  for (const auto& c : checks) {
    if (!entries.contains(c.entry)) entries[c.entry] = terminfo_strings(c.entry);
    const auto& caps = entries[c.entry];
    if (caps.empty()) GTEST_SKIP() << "no terminfo entry " << c.entry << " (Debian ncurses-term)";
    const auto cap = caps.find(c.capability);
    ASSERT_NE(cap, caps.end()) << c.entry << " has no " << c.capability;
    const Row* row = nullptr;
    for (const Row* r : rows) {
      if (std::string(r->terminal) == c.terminal && std::string(r->key) == c.key) row = r;
    }
    ASSERT_NE(row, nullptr) << "no row " << c.terminal << ": " << c.key;
    EXPECT_EQ(row->bytes, cap->second) << c.entry << " " << c.capability;
  }
}

// libvterm as xterm: each key's bytes with the keypad transmit mode on
// decode to the same key as with it off, and the keypad gives digits.
class Emulator {
 public:
  explicit Emulator(bool keypad_transmit) : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    vterm_state_reset(vterm_obtain_state(vt_), 1);
    if (keypad_transmit) {
      const std::string smkx = "\x1b[?1h\x1b=";
      vterm_input_write(vt_, smkx.data(), smkx.size());
    }
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  std::string key(VTermKey k, int mods) {
    vterm_keyboard_key(vt_, k, static_cast<VTermModifier>(mods));
    std::string out;
    char buf[64];
    for (std::size_t n; (n = vterm_output_read(vt_, buf, sizeof buf)) > 0;) out.append(buf, n);
    return out;
  }

 private:
  VTerm* vt_;
};

TEST(TerminalKeyTable, OracleKeypadTransmitModeChangesNoKey) {
  Emulator plain(false);
  Emulator keypad(true);
  const struct {
    const char* name;
    VTermKey key;
    int mods;
    bool bytes_change;  // whether the mode gives the key other bytes
  } cases[] = {
      {"Up", VTERM_KEY_UP, 0, true},
      {"Down", VTERM_KEY_DOWN, 0, true},
      {"Left", VTERM_KEY_LEFT, 0, true},
      {"Right", VTERM_KEY_RIGHT, 0, true},
      {"Home", VTERM_KEY_HOME, 0, true},
      {"End", VTERM_KEY_END, 0, true},
      {"Ctrl+Left", VTERM_KEY_LEFT, VTERM_MOD_CTRL, false},
      {"Ctrl+Right", VTERM_KEY_RIGHT, VTERM_MOD_CTRL, false},
      {"Ctrl+End", VTERM_KEY_END, VTERM_MOD_CTRL, false},
      {"Ctrl+Home", VTERM_KEY_HOME, VTERM_MOD_CTRL, false},
      {"Insert", VTERM_KEY_INS, 0, false},
      {"Delete", VTERM_KEY_DEL, 0, false},
      {"PageUp", VTERM_KEY_PAGEUP, 0, false},
      {"Enter", VTERM_KEY_ENTER, 0, false},
      {"Backspace", VTERM_KEY_BACKSPACE, 0, false},
      {"Tab", VTERM_KEY_TAB, 0, false},
      {"F1", static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)), 0, false},
      {"keypad +", VTERM_KEY_KP_PLUS, 0, true},
      {"keypad -", VTERM_KEY_KP_MINUS, 0, true},
      {"keypad *", VTERM_KEY_KP_MULT, 0, true},
      {"keypad /", VTERM_KEY_KP_DIVIDE, 0, true},
      {"keypad .", VTERM_KEY_KP_PERIOD, 0, true},
      {"keypad ,", VTERM_KEY_KP_COMMA, 0, true},
      {"keypad =", VTERM_KEY_KP_EQUAL, 0, true},
  };
  for (const auto& c : cases) {
    const std::string off = plain.key(c.key, c.mods);
    const std::string on = keypad.key(c.key, c.mods);
    EXPECT_EQ(off != on, c.bytes_change) << c.name;
    EXPECT_EQ(decode(on), decode(off)) << c.name;
    EXPECT_EQ(decode(on).size(), 1u) << c.name;
  }
  // libvterm's keypad Enter sends a line feed outside the mode (xterm sends
  // CR, in the table above); in the mode it sends ESC O M, which is Enter.
  EXPECT_EQ(keypad.key(VTERM_KEY_KP_ENTER, 0), "\x1bOM");
  EXPECT_EQ(decode(keypad.key(VTERM_KEY_KP_ENTER, 0)), words({ch(13)}));
  for (int digit = 0; digit <= 9; ++digit) {
    const auto key = static_cast<VTermKey>(VTERM_KEY_KP_0 + digit);
    const std::string on = keypad.key(key, 0);
    EXPECT_EQ(on.substr(0, 2), "\x1bO") << digit;
    EXPECT_EQ(decode(on), words({ch('0' + digit)})) << digit;
    EXPECT_EQ(decode(plain.key(key, 0)), words({ch('0' + digit)})) << digit;
  }
}

}  // namespace
