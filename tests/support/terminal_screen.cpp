/*
 * Wraps a libvterm terminal: bytes go in through feed, which updates the emulator's cells, and the
 * readers query those cells on demand. Cursor visibility, cursor shape and bells are instead
 * pushed in by callbacks and kept in members. Rows and columns count from 1 here and from 0 in
 * libvterm, so each query converts them.
 */
#include "terminal_screen.h"

#include <vterm.h>

#include <cstdio>

#include "utf8_text.h"

namespace addon::testing {

namespace {

void discard_answer(const char*, size_t, void*) {}

// Collects what the terminal sends into the string passed as user; it may be called several times,
// hence the append.
void keep_answer(const char* bytes, size_t size, void* user) {
  static_cast<std::string*>(user)->append(bytes, size);
}

}  // namespace

// A friend of TerminalScreen, so that these C-style callbacks can set its private members through
// the user pointer.
struct TerminalScreenCallbacks {
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<TerminalScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) {
      switch (value->number) {
        case VTERM_PROP_CURSORSHAPE_UNDERLINE: self->cursor_shape_ = CursorShape::kUnderline; break;
        case VTERM_PROP_CURSORSHAPE_BAR_LEFT: self->cursor_shape_ = CursorShape::kBar; break;
        default: self->cursor_shape_ = CursorShape::kBlock; break;
      }
    }
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<TerminalScreen*>(user)->bells_;
    return 1;
  }
  static const VTermScreenCallbacks* table() {
    // One table serves all instances, because the object concerned arrives as the user pointer. It
    // is static since libvterm keeps the pointer it is given.
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = &TerminalScreenCallbacks::settermprop;
      c.bell = &TerminalScreenCallbacks::bell;
      return c;
    }();
    return &callbacks;
  }
};

TerminalScreen::TerminalScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &discard_answer, nullptr);  // the terminal answers nothing back
  screen_ = vterm_obtain_screen(vt_);
  // Installed before the reset, so that the cursor properties the reset reports reach this object.
  // The terminal now holds its address, which the deleted copy operations keep from being
  // duplicated.
  vterm_screen_set_callbacks(screen_, TerminalScreenCallbacks::table(), this);
  vterm_screen_reset(screen_, 1);
}

TerminalScreen::~TerminalScreen() { vterm_free(vt_); }

void TerminalScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void TerminalScreen::resize(int rows, int cols) {
  vterm_set_size(vt_, rows, cols);
  // The new size also becomes the bounds that cell checks and the row readers loop over.
  rows_ = rows;
  cols_ = cols;
}

std::string TerminalScreen::key_sequence(int vterm_key, int modifiers) const {
  std::string bytes;
  // Output is diverted to the local string just for this key press. The discarding callback must
  // be back before returning, or the terminal would keep a pointer to a dead string.
  vterm_output_set_callback(vt_, &keep_answer, &bytes);
  vterm_keyboard_key(vt_, static_cast<VTermKey>(vterm_key), static_cast<VTermModifier>(modifiers));
  vterm_output_set_callback(vt_, &discard_answer, nullptr);
  return bytes;
}

ScreenCell TerminalScreen::cell(int row, int col) const {
  ScreenCell result;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return result;
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  // libvterm marks an empty cell with a zero character, which is shown as a blank.
  result.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  // A default colour can also carry an index, so both tests are needed to leave -1 in place for
  // it.
  if (VTERM_COLOR_IS_INDEXED(&c.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&c.fg))
    result.fg = c.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&c.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&c.bg))
    result.bg = c.bg.indexed.idx;
  result.blink = c.attrs.blink != 0;
  result.bold = c.attrs.bold != 0;
  result.reverse = c.attrs.reverse != 0;
  result.underline = c.attrs.underline != 0;
  return result;
}

std::string TerminalScreen::row_text(int row) const {
  std::string out;
  for (int col = 1; col <= cols_; ++col) {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    if (c.chars[0] == 0) {
      out.push_back(' ');
      continue;
    }
    // A cell may hold a base character followed by combining marks; the list ends at a zero or at
    // the array's limit.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
      append_utf8(out, static_cast<char32_t>(c.chars[i]));
    }
    // A double-width character fills two cells. At column 5 this moves to 6 and the loop goes on
    // to 7, so the second half is not read as text.
    if (c.width > 1) col += c.width - 1;
  }
  return out;
}

std::string TerminalScreen::row_text_trimmed(int row) const {
  std::string text = row_text(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string TerminalScreen::screen_text() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", row);
    out += label + row_text_trimmed(row) + "\n";
  }
  return out;
}

std::string TerminalScreen::flowing_text() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) out += row_text(row);
  return out;
}

int TerminalScreen::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int TerminalScreen::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

}  // namespace addon::testing
