// The line editor: one key at a time changes the text, the editing position
// or the insert flag, and the changed part of the entry is drawn again into
// the screen model at its place. The entry wraps at column 80 and scrolls
// the text area at row 24 exactly as printed text does.
#include "entry/line_editor.h"

#include "keys/control_keys.h"
#include "keys/scan_codes.h"

namespace addon {
namespace {

constexpr long kCols = kScreenCols;
constexpr long kTextCells = static_cast<long>(kTextRows) * kCols;

bool is_word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The Ctrl keys that are stored as characters: Ctrl+A, D, O, P, Q, S, V-Z.
bool is_ordinary_control(std::uint8_t code) {
  switch (code) {
    case ctrl::key('A'):
    case ctrl::key('D'):
    case ctrl::key('O'):
    case ctrl::key('P'):
    case ctrl::key('Q'):
    case ctrl::key('S'):
    case ctrl::key('V'):
    case ctrl::key('W'):
    case ctrl::key('X'):
    case ctrl::key('Y'):
    case ctrl::key('Z'): return true;
    default: return false;
  }
}

bool is_function_key(std::uint8_t s) {
  return (s >= scan::kF1 && s < scan::kF1 + 10) || (s >= scan::kShiftF1 && s < scan::kAltF1 + 10) ||
         (s >= scan::kF11 && s <= scan::kAltF12);
}

}  // namespace

LineEditor::LineEditor(ScreenModel& screen) : screen_(screen) {
  const long row = screen_.cursor_row();
  const long col = screen_.cursor_col();
  origin_ = (row - 1) * kCols + (col - 1);
  started_full_ = col > kScreenCols;
}

bool LineEditor::take_beep() {
  if (beeps_ == 0) return false;
  --beeps_;
  return true;
}

int LineEditor::mark_row() const { return screen_.cursor_row(); }

int LineEditor::mark_col() const {
  const int col = screen_.cursor_col();
  return col > kScreenCols ? kScreenCols : col;
}

LineEditor::Result LineEditor::feed(const Key& key) {
  const Result result = dispatch(key);
  if (result == Result::kEntered) {
    // One line end from the row the editing position stands on.
    place_cursor();
    screen_.echo_entry(text_);
    screen_.line_end();
  } else if (result == Result::kBreak) {
    screen_.echo_entry(text_);
  }
  return result;
}

void LineEditor::abandon() { screen_.echo_entry(text_); }

LineEditor::Result LineEditor::dispatch(const Key& key) {
  if (key.is_break) {
    pos_ = text_.size();
    place_cursor();
    return Result::kBreak;
  }
  const Result result = key.code != 0 ? control_key(key.code) : extended_key(key.scan);
  if (result == Result::kBreak) pos_ = text_.size();
  place_cursor();
  return result;
}

// Keys with a character code: the editing Ctrl keys, or a character.
LineEditor::Result LineEditor::control_key(std::uint8_t code) {
  switch (code) {
    case ctrl::kEnter: insert_ = false; return Result::kEntered;
    case ctrl::key('C'): return Result::kBreak;
    case ctrl::kBackspace:  // at position 0 it takes the character under the cursor
      if (pos_ > 0) {
        --pos_;
        erase(pos_, 1);
      } else if (!text_.empty()) {
        erase(0, 1);
      }
      return Result::kEditing;
    case ctrl::kTab:  // blanks up to the next multiple of 8, typed one by one
      for (std::size_t n = 8 - pos_ % 8; n > 0; --n) {
        if (!store(' ')) break;
      }
      return Result::kEditing;
    case ctrl::key('R'): insert_ = !insert_; return Result::kEditing;
    case ctrl::key('T'):  // no function-key labels to show
      return Result::kEditing;
    case ctrl::key('G'):
    case ctrl::key('L'):
    case ctrl::key('^'):
    case ctrl::key('_'): ++beeps_; return Result::kEditing;
    default: break;
  }
  if (code >= 32 || is_ordinary_control(code)) {
    store(code);
    return Result::kEditing;
  }
  // The remaining Ctrl keys edit and leave overwrite mode on.
  insert_ = false;
  switch (code) {
    case ctrl::key(']'): return extended_key(scan::kLeft);
    case ctrl::key('\\'): return extended_key(scan::kRight);
    case ctrl::key('K'): return extended_key(scan::kHome);
    case ctrl::key('N'): return extended_key(scan::kEnd);
    case ctrl::key('B'): return extended_key(scan::kCtrlLeft);
    case ctrl::key('F'): return extended_key(scan::kCtrlRight);
    case ctrl::key('E'): return extended_key(scan::kCtrlEnd);
    case ctrl::kEsc:
    case ctrl::key('U'):
      erase(0, text_.size());
      pos_ = 0;
      return Result::kEditing;
    default:  // Ctrl+J
      return Result::kEditing;
  }
}

LineEditor::Result LineEditor::extended_key(std::uint8_t scan_code) {
  switch (scan_code) {
    case scan::kDelete:
      if (pos_ < text_.size()) erase(pos_, 1);
      return Result::kEditing;
    case scan::kInsert: insert_ = !insert_; return Result::kEditing;
    default: break;
  }
  if (is_function_key(scan_code)) return Result::kEditing;
  const std::size_t len = text_.size();
  switch (scan_code) {
    case scan::kLeft:
      if (pos_ > 0) --pos_;
      break;
    case scan::kRight:
      // At the end of the text Right adds a blank, like typing one.
      if (pos_ < len) {
        ++pos_;
      } else {
        store(' ');
      }
      break;
    case scan::kHome: pos_ = 0; break;
    case scan::kEnd: pos_ = len; break;
    case scan::kCtrlLeft:
      while (pos_ > 0 && !is_word_char(text_[pos_ - 1])) --pos_;
      while (pos_ > 0 && is_word_char(text_[pos_ - 1])) --pos_;
      break;
    case scan::kCtrlRight:
      while (pos_ < len && is_word_char(text_[pos_])) ++pos_;
      while (pos_ < len && !is_word_char(text_[pos_])) ++pos_;
      break;
    case scan::kCtrlEnd: erase(pos_, len - pos_); break;
    default: ++beeps_; return Result::kEditing;
  }
  insert_ = false;
  return Result::kEditing;
}

// A typed character at the editing position; false (and a beep) when the
// entry is full.
bool LineEditor::store(std::uint8_t code) {
  const char c = static_cast<char>(code);
  const bool grows = insert_ || pos_ == text_.size();
  if (grows && text_.size() >= kMaxEntryLength) {
    ++beeps_;
    return false;
  }
  if (grows) {
    text_.insert(pos_, 1, c);
  } else {
    text_[pos_] = c;
  }
  redraw_from(pos_);
  ++pos_;
  return true;
}

void LineEditor::erase(std::size_t from, std::size_t count) {
  if (count == 0) return;
  text_.erase(from, count);
  redraw_from(from);
}

// Draws the text from index on, then blanks the cells it no longer covers.
void LineEditor::redraw_from(std::size_t index) {
  for (std::size_t i = index; i < text_.size(); ++i) {
    draw_cell(origin_ + static_cast<long>(i), static_cast<std::uint8_t>(text_[i]));
  }
  for (std::size_t i = text_.size(); i < drawn_; ++i)
    draw_cell(origin_ + static_cast<long>(i), ' ');
  drawn_ = text_.size();
}

// One cell of the entry. Below row 24 the text area scrolls first, as for
// printed text; cells scrolled off the top are gone and are not drawn.
void LineEditor::draw_cell(long cell, std::uint8_t code) {
  while (cell >= kTextCells) {
    screen_.scroll_text_area();
    origin_ -= kCols;
    cell -= kCols;
  }
  if (cell < 0) return;
  screen_.place_char(static_cast<int>(cell / kCols + 1), static_cast<int>(cell % kCols + 1), code);
}

// The model cursor at the editing position. At the end of a text that
// fills its last row the cursor stays in column 81 of that row, as after
// printing, rather than on the row below.
void LineEditor::place_cursor() {
  const long cell = origin_ + static_cast<long>(pos_);
  const bool at_row_end = pos_ == text_.size() && cell % kCols == 0 && (pos_ > 0 || started_full_);
  if (at_row_end) {
    screen_.set_cursor(static_cast<int>(cell / kCols), kScreenCols + 1);
  } else {
    screen_.set_cursor(static_cast<int>(cell / kCols + 1), static_cast<int>(cell % kCols + 1));
  }
}

}  // namespace addon
