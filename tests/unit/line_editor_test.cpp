// The line editor fed scripted keys: the text, the editing position, the
// insert flag and the beeps after each script, and what the entry looks
// like in the screen model (wrapping at column 80, scrolling at row 24).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "entry/line_editor.h"
#include "keys/key.h"
#include "keys/scan_codes.h"
#include "screen/screen_model.h"
#include "screen_rows.h"

namespace {

using addon::Key;
using addon::LineEditor;
using addon::ScreenModel;
using addon::testing::row_text;
namespace scan = addon::scan;
using Result = LineEditor::Result;

Key named_key(const std::string& name) {
  struct Named {
    const char* name;
    Key key;
  };
  static const Named kNames[] = {
      {"Enter", Key::character(13)},
      {"BS", Key::character(8)},
      {"Tab", Key::character(9)},
      {"Esc", Key::character(27)},
      {"Break", Key::break_key()},
      {"Del", Key::extended(scan::kDelete)},
      {"Ins", Key::extended(scan::kInsert)},
      {"Left", Key::extended(scan::kLeft)},
      {"Right", Key::extended(scan::kRight)},
      {"Home", Key::extended(scan::kHome)},
      {"End", Key::extended(scan::kEnd)},
      {"Up", Key::extended(scan::kUp)},
      {"Down", Key::extended(scan::kDown)},
      {"PgUp", Key::extended(scan::kPageUp)},
      {"PgDn", Key::extended(scan::kPageDown)},
      {"CtrlLeft", Key::extended(scan::kCtrlLeft)},
      {"CtrlRight", Key::extended(scan::kCtrlRight)},
      {"CtrlEnd", Key::extended(scan::kCtrlEnd)},
      {"CtrlHome", Key::extended(scan::kCtrlHome)},
      {"CtrlUp", Key::extended(scan::kCtrlUp)},
      {"Ctrl2", Key::extended(scan::kCtrl2)},
      {"F1", Key::extended(scan::kF1)},
      {"F10", Key::extended(68)},
      {"F12", Key::extended(scan::kF12)},
      {"ShiftF1", Key::extended(scan::kShiftF1)},
      {"AltF12", Key::extended(scan::kAltF12)},
      {"AltA", Key::extended(30)},
      {"AltM", Key::extended(50)},
      {"ShiftTab", Key::extended(scan::kShiftTab)},
  };
  for (const Named& n : kNames) {
    if (name == n.name) return n.key;
  }
  // FAIL() would not compile in a function that returns a value, so the failure is only recorded
  // and the script goes on with a default key. What the same script reports after this message
  // means little.
  ADD_FAILURE() << "no key named " << name;
  return Key{};
}

// A script: characters are typed; {Name} is a named key, ^X is Ctrl+X
// (^] and ^\ included), ^^ is a typed caret.
std::vector<Key> script(const std::string& s) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '{') {
      // The name is what stands between the braces, so each opening brace in a script needs its
      // closing one. A script cannot type an opening brace itself.
      const std::size_t close = s.find('}', i);
      keys.push_back(named_key(s.substr(i + 1, close - i - 1)));
      i = close;
    } else if (s[i] == '^' && i + 1 < s.size()) {
      ++i;
      // Keeping the low five bits turns a letter or sign into its control code: C (0x43) gives 3,
      // M gives 13 as {Enter} does, ] (0x5d) gives 29. A caret that ends the script does not get
      // here and is typed as it stands.
      keys.push_back(Key::character(s[i] == '^' ? '^' : static_cast<std::uint8_t>(s[i] & 0x1f)));
    } else {
      // The cast goes through an unsigned byte because char may be signed: the byte 0x82 has to
      // arrive as 130, not as a negative number.
      keys.push_back(Key::character(static_cast<std::uint8_t>(s[i])));
    }
  }
  return keys;
}

// A cleared screen with its cursor where the entry is to begin. The tests build it before the
// editor, which draws on this screen, so that it also outlives the editor.
struct Editing {
  ScreenModel screen;
  Editing(int row, int col) {
    screen.clear();
    screen.set_cursor(row, col);
  }
};

int take_beeps(LineEditor& ed) {
  int n = 0;
  while (ed.take_beep()) ++n;
  return n;
}

// Feeds a script; every key before the last must leave the editor editing.
Result run(LineEditor& ed, const std::string& s) {
  Result r = Result::kEditing;
  for (const Key& k : script(s)) {
    // The check looks at the result of the key before, so the last key's own result goes to the
    // caller unchecked. With no keys the result is kEditing.
    EXPECT_EQ(r, Result::kEditing) << "a key after the entry ended, in " << s;
    r = ed.feed(k);
  }
  return r;
}

TEST(LineEditor, StartsEmptyInOverwriteModeAtTheCursor) {
  Editing e(7, 12);
  LineEditor ed(e.screen);
  EXPECT_EQ(ed.text(), "");
  EXPECT_EQ(ed.position(), 0u);
  EXPECT_FALSE(ed.insert_mode());
  EXPECT_FALSE(ed.take_beep());
  EXPECT_EQ(ed.mark_row(), 7);
  EXPECT_EQ(ed.mark_col(), 12);
}

struct EditCase {
  const char* name;
  std::string keys;
  std::string text;
  std::size_t position;
  bool insert;
  int beeps;
};

// Every case gets a new screen and editor with the entry at row 5, column 1, so offset p of the
// text stands at row 5 + p / 80, column p % 80 + 1. The longest entry ends on row 8, far from any
// scrolling.
void check_cases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    Editing e(5, 1);
    LineEditor ed(e.screen);
    EXPECT_EQ(run(ed, c.keys), Result::kEditing) << c.name;
    EXPECT_EQ(ed.text(), c.text) << c.name;
    EXPECT_EQ(ed.position(), c.position) << c.name;
    EXPECT_EQ(ed.insert_mode(), c.insert) << c.name;
    EXPECT_EQ(take_beeps(ed), c.beeps) << c.name;
    // The entry stands on the screen as the text is, 80 characters a row,
    // the rest blank.
    for (std::size_t from = 0; from < 320; from += 80) {
      // Four rows of 80 hold the longest entry of 255. The size is tested first because substr()
      // throws when it starts past the end; resize() then adds the blanks expected in the rest of
      // the row.
      std::string expected = from < c.text.size() ? c.text.substr(from, 80) : "";
      expected.resize(80, ' ');
      EXPECT_EQ(row_text(e.screen, 5 + static_cast<int>(from / 80)), expected)
          << c.name << " from " << from;
    }
    // The model cursor stands at the editing position; at the end of a
    // text that fills its row, in column 81 of that row.
    const std::size_t p = c.position;
    // A text of 80 with the position at 80 gives row 5 + 1 - 1 = 5, column 81; position 80 within
    // a longer text gives row 6, column 1. Without p > 0 an empty text would count as a full row
    // and be looked for on row 4.
    const bool row_full = p == c.text.size() && p > 0 && p % 80 == 0;
    EXPECT_EQ(e.screen.cursor_row(), 5 + static_cast<int>(p / 80) - (row_full ? 1 : 0)) << c.name;
    EXPECT_EQ(e.screen.cursor_col(), row_full ? 81 : static_cast<int>(p % 80) + 1) << c.name;
  }
}

// Overwriting past the last character turns into appending: in abXYZ the X replaces c and the rest
// is added. The eleven Ctrl letters stored here go into the text; the other fifteen are tried
// elsewhere in these tests as editing keys, as ends of the entry, or as keys that beep or do
// nothing.
TEST(LineEditor, TypingOverwritingAndInserting) {
  check_cases({
      {"typed text", "abc", "abc", 3, false, 0},
      {"overwrite replaces", "abc{Home}X", "Xbc", 1, false, 0},
      {"overwrite appends at the end", "abc{Left}XYZ", "abXYZ", 5, false, 0},
      {"insert moves the rest right", "abc{Home}{Ins}XY", "XYabc", 2, true, 0},
      {"Ctrl+R switches insert", "abc{Home}^RX", "Xabc", 1, true, 0},
      {"Insert twice is overwrite", "{Ins}{Ins}ab{Home}X", "Xb", 1, false, 0},
      {"ordinary Ctrl keys are stored", "^A^D^O^P^Q^S^V^W^X^Y^Z",
       "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a", 11, false, 0},
      {"codes above 127 are stored", "\x82\xff", "\x82\xff", 2, false, 0},
  });
}

// Where an X is typed after a move, the text itself shows that insert mode has ended: in aX it has
// replaced b instead of pushing it right. Right at the end is an edit as well as a move, since it
// lengthens the text by a blank.
TEST(LineEditor, MovingTheEditingPosition) {
  check_cases({
      {"Left", "abc{Left}", "abc", 2, false, 0},
      {"Left at 0 does nothing", "{Left}a{Left}{Left}", "a", 0, false, 0},
      {"Ctrl+] is Left", "abc^]", "abc", 2, false, 0},
      {"Right inside the text", "abc{Home}{Right}", "abc", 1, false, 0},
      {"Right at the end adds a blank", "ab{Right}{Right}", "ab  ", 4, false, 0},
      {"Ctrl+backslash is Right", "ab^\\", "ab ", 3, false, 0},
      {"Home", "abc{Home}", "abc", 0, false, 0},
      {"Ctrl+K is Home", "abc^K", "abc", 0, false, 0},
      {"End", "abc{Home}{End}", "abc", 3, false, 0},
      {"Ctrl+N is End", "abc^K^N", "abc", 3, false, 0},
      {"Left leaves insert mode", "{Ins}ab{Left}X", "aX", 2, false, 0},
      {"Right leaves insert mode", "ab{Home}{Ins}{Right}X", "aX", 2, false, 0},
      {"Home leaves insert mode", "{Ins}ab{Home}", "ab", 0, false, 0},
      {"End leaves insert mode", "ab{Home}{Ins}{End}", "ab", 2, false, 0},
  });
}

// A word is a run of letters and digits, so in x1.y2-z the words begin at 0, 3 and 6. Ctrl+Left
// goes to the nearest word start before the position, or to 0; Ctrl+Right goes to the next word
// start after it, or to the end of the text when there is none.
TEST(LineEditor, WordMoves) {
  check_cases({
      {"Ctrl+Left to the last word", "one two  three{CtrlLeft}", "one two  three", 9, false, 0},
      {"Ctrl+Left twice", "one two  three{CtrlLeft}{CtrlLeft}", "one two  three", 4, false, 0},
      {"Ctrl+Left to 0", "one two{CtrlLeft}{CtrlLeft}{CtrlLeft}", "one two", 0, false, 0},
      {"Ctrl+Left from inside a word", "abc def{Left}{CtrlLeft}", "abc def", 4, false, 0},
      {"Ctrl+Left over trailing blanks", "abc  {CtrlLeft}", "abc  ", 0, false, 0},
      {"Ctrl+B is Ctrl+Left", "ab cd^B", "ab cd", 3, false, 0},
      {"punctuation is no word", "x1.y2-z{CtrlLeft}{CtrlLeft}", "x1.y2-z", 3, false, 0},
      {"Ctrl+Right to the next word", "one two  three{Home}{CtrlRight}", "one two  three", 4, false,
       0},
      {"Ctrl+Right twice", "one two  three{Home}{CtrlRight}{CtrlRight}", "one two  three", 9, false,
       0},
      {"Ctrl+Right to the end", "one two{Home}{CtrlRight}{CtrlRight}", "one two", 7, false, 0},
      {"Ctrl+Right from a gap", "ab  cd{Home}{Right}{Right}{CtrlRight}", "ab  cd", 4, false, 0},
      {"Ctrl+F is Ctrl+Right", "ab cd{Home}^F", "ab cd", 3, false, 0},
      {"word moves leave insert mode", "ab cd{Ins}^B", "ab cd", 3, false, 0},
  });
}

// Backspace and Delete keep insert mode, while Esc and Ctrl+End leave it, Ctrl+End even when
// nothing follows the position. At position 0 Backspace takes the first character, as Delete
// would; at the end of the text Delete takes nothing.
TEST(LineEditor, Deleting) {
  check_cases({
      {"Backspace", "abc{BS}", "ab", 2, false, 0},
      {"Backspace inside", "abc{Left}{BS}", "ac", 1, false, 0},
      {"Backspace at 0 deletes the first character", "abc{Home}{BS}", "bc", 0, false, 0},
      {"Backspace on nothing", "{BS}", "", 0, false, 0},
      {"Ctrl+H is Backspace", "abc^H", "ab", 2, false, 0},
      {"Backspace keeps insert mode", "{Ins}ab{BS}", "a", 1, true, 0},
      {"Delete", "abc{Home}{Del}", "bc", 0, false, 0},
      {"Delete at the end does nothing", "abc{Del}", "abc", 3, false, 0},
      {"Delete keeps insert mode", "ab{Home}{Ins}{Del}", "b", 0, true, 0},
      {"Ctrl+End deletes to the end", "abcdef{Left}{Left}{Left}{CtrlEnd}", "abc", 3, false, 0},
      {"Ctrl+E is Ctrl+End", "abcdef{Home}{Right}^E", "a", 1, false, 0},
      {"Ctrl+End leaves insert mode", "ab{Ins}{CtrlEnd}", "ab", 2, false, 0},
      {"Esc deletes everything", "abc{Left}{Esc}", "", 0, false, 0},
      {"Ctrl+U is Esc", "abc^U", "", 0, false, 0},
      {"Esc leaves insert mode", "{Ins}abc{Esc}", "", 0, false, 0},
      {"typing after Esc", "abc{Esc}x", "x", 1, false, 0},
  });
}

// Tab stores 8 - p % 8 blanks by the rules for typed characters: at 3 it stores five, at 8 a full
// eight. In overwrite mode they replace text, so of abcdefghij only ij is left; in insert mode
// they push it right.
TEST(LineEditor, TabStoresBlanksToTheNextMultipleOfEight) {
  check_cases({
      {"Tab at 0", "{Tab}", "        ", 8, false, 0},
      {"Tab after 3", "abc{Tab}x", "abc     x", 9, false, 0},
      {"Tab at 8", "abcdefgh{Tab}", "abcdefgh        ", 16, false, 0},
      {"Ctrl+I is Tab", "ab^I", "ab      ", 8, false, 0},
      {"Tab overwrites", "abcdefghij{Home}{Tab}", "        ij", 8, false, 0},
      {"Tab inserts", "ab{Home}{Ins}{Tab}", "        ab", 8, true, 0},
  });
}

// The twelve keys in the last script beep once each and change neither the text nor insert mode.
// Ctrl+J and Ctrl+T are both silent, but Ctrl+J ends insert mode and Ctrl+T does not.
TEST(LineEditor, KeysThatDoNothingOrBeep) {
  check_cases({
      {"Ctrl+J does nothing and leaves insert mode", "{Ins}ab^J", "ab", 2, false, 0},
      {"Ctrl+T does nothing", "{Ins}ab^T", "ab", 2, true, 0},
      {"function keys do nothing", "{Ins}ab{F1}{F10}{F12}{ShiftF1}{AltF12}", "ab", 2, true, 0},
      {"keys the editor has no use for beep",
       "{Ins}ab{Up}{Down}{PgUp}{PgDn}{CtrlHome}{CtrlUp}{AltA}{AltM}^G^L{Ctrl2}{ShiftTab}", "ab", 2,
       true, 12},
  });
}

// A refused character beeps and leaves the text, the position and the insert flag as they were.
// Both Tab cases give a single beep: from 250 it takes six blanks to reach 256, of which five fit
// and the sixth is refused; from 255 it takes just one, which is refused.
TEST(LineEditor, EntryHoldsAtMost255Characters) {
  // Joined with append(): g++ 12 warns falsely (-Wrestrict) on operator+
  // of a long string and a literal.
  auto join = [](std::string a, std::string_view b) { return a.append(b); };
  const std::string full(255, 'a');
  check_cases({
      {"80 characters fill one row", std::string(80, 'q'), std::string(80, 'q'), 80, false, 0},
      {"the 256th character beeps", join(full, "b"), full, 255, false, 1},
      {"inserting into a full entry beeps", join(full, "{Home}{Ins}b"), full, 0, true, 1},
      {"overwriting in a full entry works", join(full, "{Home}b"), join("b", full.substr(1)), 1,
       false, 0},
      {"Right at the end of a full entry beeps", join(full, "{Right}"), full, 255, false, 1},
      {"Tab at the end of a full entry beeps once", join(full, "{Tab}"), full, 255, false, 1},
      {"Tab fills up to 255", join(std::string(250, 'a'), "{Tab}"),
       join(std::string(250, 'a'), "     "), 255, false, 1},
  });
}

TEST(LineEditor, EnterAndBreakEndTheEntry) {
  {
    Editing e(5, 1);
    LineEditor ed(e.screen);
    EXPECT_EQ(run(ed, "abc{Home}{Ins}{Enter}"), Result::kEntered);
    EXPECT_EQ(ed.text(), "abc");  // wherever the editing position was
    EXPECT_FALSE(ed.insert_mode());
  }
  {
    Editing e(5, 1);
    LineEditor ed(e.screen);
    EXPECT_EQ(run(ed, "x^M"), Result::kEntered);
  }
  // Ctrl+C arrives as character 3 and Break as a key of its own, yet both must end the entry
  // alike. The position goes from 0 to the end of the text, so the cursor stands in column 3 + 2 =
  // 5, and it stays on its row because no line end is written.
  for (const char* breaking : {"^C", "{Break}"}) {
    Editing e(5, 3);
    LineEditor ed(e.screen);
    EXPECT_EQ(run(ed, std::string("12{Home}") + breaking), Result::kBreak) << breaking;
    EXPECT_EQ(ed.text(), "12") << breaking;
    EXPECT_EQ(ed.position(), 2u) << breaking;
    EXPECT_EQ(e.screen.cursor_row(), 5) << breaking;
    EXPECT_EQ(e.screen.cursor_col(), 5) << breaking;
    EXPECT_EQ(row_text(e.screen, 5, 3, 4), "12") << breaking;
  }
}

// One editor runs through several scripts here, each going on from the state the last one left.
// After the deletion five characters stand in columns 10 to 14, so column 15 must have been
// blanked.
TEST(LineEditorScreen, RedrawBlanksWhatTheTextNoLongerCovers) {
  Editing e(6, 10);
  e.screen.set_current_attr({14, 0, false});
  LineEditor ed(e.screen);
  run(ed, "abcdef");
  EXPECT_EQ(row_text(e.screen, 6, 10, 16), "abcdef ");
  EXPECT_EQ(e.screen.cell(6, 10).attr.fg, 14);
  run(ed, "{Home}{Del}");
  EXPECT_EQ(row_text(e.screen, 6, 10, 16), "bcdef  ");
  run(ed, "{Right}{Ins}XY");
  EXPECT_EQ(row_text(e.screen, 6, 10, 17), "bXYcdef ");
  run(ed, "{Esc}");
  EXPECT_EQ(row_text(e.screen, 6, 1, 80), std::string(80, ' '));
  EXPECT_EQ(e.screen.cursor_col(), 10);
}

TEST(LineEditorScreen, EntryWrapsAtColumn80) {
  Editing e(3, 75);
  LineEditor ed(e.screen);
  run(ed, "0123456789");
  EXPECT_EQ(row_text(e.screen, 3, 75, 80), "012345");
  EXPECT_EQ(row_text(e.screen, 4, 1, 5), "6789 ");
  EXPECT_EQ(e.screen.cursor_row(), 4);
  EXPECT_EQ(e.screen.cursor_col(), 5);
  run(ed, "{Home}");
  EXPECT_EQ(ed.mark_row(), 3);
  EXPECT_EQ(ed.mark_col(), 75);
  // Deleting pulls the next row's characters back and blanks the last cell.
  run(ed, "{Del}");
  EXPECT_EQ(row_text(e.screen, 3, 75, 80), "123456");
  EXPECT_EQ(row_text(e.screen, 4, 1, 4), "789 ");
}

TEST(LineEditorScreen, FullRowLeavesTheCursorInColumn81) {
  Editing e(3, 71);
  LineEditor ed(e.screen);
  run(ed, "0123456789");
  EXPECT_EQ(row_text(e.screen, 3, 71, 80), "0123456789");
  EXPECT_EQ(e.screen.cursor_row(), 3);
  EXPECT_EQ(e.screen.cursor_col(), 81);
  // The cursor may stand in column 81, but the mark names a real cell and stays on column 80.
  EXPECT_EQ(ed.mark_row(), 3);
  EXPECT_EQ(ed.mark_col(), 80);
  // One line end: the entry filled its row, no empty row follows it.
  EXPECT_EQ(run(ed, "{Enter}"), Result::kEntered);
  EXPECT_EQ(e.screen.cursor_row(), 4);
  EXPECT_EQ(e.screen.cursor_col(), 1);
}

TEST(LineEditorScreen, StartingOnAFullRow) {
  // The prompt filled the row: the entry begins on the next one.
  Editing e(10, 81);
  LineEditor ed(e.screen);
  EXPECT_EQ(ed.mark_row(), 10);
  EXPECT_EQ(ed.mark_col(), 80);
  run(ed, "xy");
  EXPECT_EQ(row_text(e.screen, 11, 1, 3), "xy ");
  EXPECT_EQ(e.screen.cursor_row(), 11);
  EXPECT_EQ(e.screen.cursor_col(), 3);
  run(ed, "{Esc}");
  // Emptying the entry puts the cursor back in column 81 of row 10, not at the start of row 11:
  // the starting place is kept as it was given.
  EXPECT_EQ(e.screen.cursor_row(), 10);
  EXPECT_EQ(e.screen.cursor_col(), 81);
}

TEST(LineEditorScreen, EntryScrollsTheTextAreaAtRow24) {
  Editing e(2, 1);
  e.screen.write_chars("marker");
  e.screen.set_cursor(24, 75);
  LineEditor ed(e.screen);
  const auto scrolls = e.screen.scroll_count();
  run(ed, "0123456789");
  EXPECT_EQ(e.screen.scroll_count(), scrolls + 1);
  EXPECT_EQ(row_text(e.screen, 1, 1, 6), "marker");
  EXPECT_EQ(row_text(e.screen, 23, 75, 80), "012345");
  EXPECT_EQ(row_text(e.screen, 24, 1, 5), "6789 ");
  EXPECT_EQ(e.screen.cursor_row(), 24);
  EXPECT_EQ(e.screen.cursor_col(), 5);
  // The origin moved up with the scroll.
  run(ed, "{Home}");
  EXPECT_EQ(ed.mark_row(), 23);
  EXPECT_EQ(ed.mark_col(), 75);
  run(ed, "{Del}{Del}{Del}{Del}{Del}");
  // Five characters are left and fit on row 23, so the part that had wrapped to row 24 has to be
  // blanked.
  EXPECT_EQ(row_text(e.screen, 23, 75, 80), "56789 ");
  EXPECT_EQ(row_text(e.screen, 24, 1, 4), "    ");
  // Enter from the row of the editing position: the line end goes to row
  // 24 without another scroll.
  EXPECT_EQ(run(ed, "{Enter}"), Result::kEntered);
  EXPECT_EQ(e.screen.scroll_count(), scrolls + 1);
  EXPECT_EQ(e.screen.cursor_row(), 24);
  EXPECT_EQ(e.screen.cursor_col(), 1);
}

TEST(LineEditorScreen, EnterOnRow24Scrolls) {
  Editing e(24, 1);
  LineEditor ed(e.screen);
  const auto scrolls = e.screen.scroll_count();
  EXPECT_EQ(run(ed, "abc{Enter}"), Result::kEntered);
  EXPECT_EQ(e.screen.scroll_count(), scrolls + 1);
  EXPECT_EQ(row_text(e.screen, 23, 1, 4), "abc ");
  EXPECT_EQ(row_text(e.screen, 24, 1, 4), "    ");
  EXPECT_EQ(e.screen.cursor_row(), 24);
  EXPECT_EQ(e.screen.cursor_col(), 1);
}

TEST(LineEditorScreen, FullEntryOnTheLastRows) {
  Editing e(22, 1);
  LineEditor ed(e.screen);
  run(ed, std::string(255, 'w'));
  // 255 characters take rows 22 to 25: the area scrolled once.
  EXPECT_EQ(row_text(e.screen, 21), std::string(80, 'w'));
  EXPECT_EQ(row_text(e.screen, 23), std::string(80, 'w'));
  EXPECT_EQ(row_text(e.screen, 24), std::string(15, 'w') + std::string(65, ' '));
  EXPECT_EQ(e.screen.cursor_row(), 24);
  EXPECT_EQ(e.screen.cursor_col(), 16);
  EXPECT_EQ(run(ed, "{Esc}"), Result::kEditing);
  for (int row = 21; row <= 24; ++row)
    EXPECT_EQ(row_text(e.screen, row), std::string(80, ' ')) << row;
  // The entry began on row 22, but the scroll moved its origin to row 21, and Esc has to clear
  // from there and return there.
  EXPECT_EQ(e.screen.cursor_row(), 21);
  EXPECT_EQ(e.screen.cursor_col(), 1);
}

TEST(LineEditorScreen, EnterFromTheFirstRowOfAWrappedEntry) {
  Editing e(8, 70);
  LineEditor ed(e.screen);
  run(ed, "0123456789ABCDEF{Home}{Enter}");
  // The line end goes from the row the editing position stands on.
  EXPECT_EQ(e.screen.cursor_row(), 9);
  // Row 9 still holds the wrapped part of the entry: the cursor now stands on its B, and the line
  // end has erased nothing.
  EXPECT_EQ(e.screen.cursor_col(), 1);
  EXPECT_EQ(row_text(e.screen, 8, 70, 80), "0123456789A");
  EXPECT_EQ(row_text(e.screen, 9, 1, 6), "BCDEF ");
}

// What a listener hears, with a line end as "\n".
class HeardText final : public ScreenModel::Listener {
 public:
  void on_char(std::uint8_t code, addon::CellAttr) override {
    text.push_back(static_cast<char>(code));
  }
  void on_line_end() override { text.push_back('\n'); }
  // A clear is recorded as a word of its own, so that one heard by mistake would show in the
  // comparison.
  void on_clear() override { text += "<clear>"; }
  std::string text;
};

// The cells are placed, not printed: the listener hears the entry once,
// when it ends, and never the redraws on the way.
TEST(LineEditorScreen, ListenerHearsOnlyTheFinishedEntry) {
  struct Case {
    const char* keys;
    Result result;
    const char* heard;
  };
  // The first entry wraps from row 24 and so scrolls while it is being edited, yet only its final
  // text is heard. Its Tab stores eight blanks although the entry starts at column 70, which shows
  // that tab stops count from the start of the entry. A break is heard without a line end, and an
  // empty entry as the line end alone.
  const Case cases[] = {
      {"0123456789abcdef{BS}{Home}{Del}{Tab}{Enter}", Result::kEntered, "        9abcde\n"},
      {"ab{Left}{Left}x^C", Result::kBreak, "xb"},
      {"{Esc}{Enter}", Result::kEntered, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Editing e(24, 70);
    HeardText listener;
    // Attached only after Editing has cleared the screen, so that this clear is not heard.
    e.screen.set_listener(&listener);
    LineEditor ed(e.screen);
    EXPECT_EQ(run(ed, c.keys), c.result);
    EXPECT_EQ(listener.text, c.heard);
    // The listener is declared after the screen and so destroyed before it; the screen must not be
    // left with its address.
    e.screen.set_listener(nullptr);
  }
}

TEST(LineEditorScreen, AnAbandonedEntryIsHeardAsTypedSoFar) {
  Editing e(5, 1);
  HeardText listener;
  e.screen.set_listener(&listener);
  LineEditor ed(e.screen);
  EXPECT_EQ(run(ed, "abc{BS}"), Result::kEditing);
  EXPECT_EQ(listener.text, "");
  // Nothing was heard during the editing, though the text stood on the screen. Abandoning makes it
  // heard, without a line end since Enter was not pressed.
  ed.abandon();
  EXPECT_EQ(listener.text, "ab");
  e.screen.set_listener(nullptr);
}

}  // namespace
