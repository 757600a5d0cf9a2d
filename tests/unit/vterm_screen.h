// A real terminal emulator in memory (libvterm), for checking what the
// renderer's bytes actually show: characters, colours, blinking, cursor.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace addon::testing {

class VtermScreen {
 public:
  VtermScreen(int rows, int cols) : rows_(rows), cols_(cols) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &VtermScreen::on_termprop;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~VtermScreen() { vterm_free(vt_); }
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // Rows and columns from 1, as on the screen model.
  VTermScreenCell cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  // The character of a cell; an untouched cell reads as a blank.
  char32_t text(int row, int col) const {
    const char32_t ch = cell(row, col).chars[0];
    return ch == 0 ? U' ' : ch;
  }
  std::string row_text(int row) const {
    std::string s;
    for (int c = 1; c <= cols_; ++c) {
      const char32_t ch = text(row, c);
      s += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return s;
  }
  // Indexed colours 0-15; -1 for the terminal's default colour.
  static int colour_index(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
    return colour.indexed.idx;
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return VTermPos{pos.row + 1, pos.col + 1};
  }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }

 private:
  static int on_termprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = value->number;
    return 1;
  }

  int rows_;
  int cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursor_visible_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
};

}  // namespace addon::testing
