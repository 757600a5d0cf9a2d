/*
 * Printing runs through put_char, which stores a cell, advances the cursor and tells the listener,
 * while line_end wraps or scrolls. set_cursor and place_char notify nobody, so echo_entry reports
 * the finished entry afterwards. Cells lie row by row in one array, addressed from 1.
 */
#include "screen/screen_model.h"

#include <algorithm>
#include <cstddef>

namespace addon {

ScreenModel::ScreenModel() = default;

Cell& ScreenModel::at(int row, int col) {
  return cells_[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))];
}

const Cell& ScreenModel::cell(int row, int col) const {
  return cells_[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))];
}

void ScreenModel::put_char(std::uint8_t code) {
  // The wrap waits for the next character: filling column 80 leaves col_ at 81, so a full row 24
  // does not scroll yet.
  if (col_ > kScreenCols) line_end();
  at(row_, col_) = Cell{code, attr_};
  ++col_;
  if (listener_ != nullptr) listener_->on_char(code, attr_);
}

void ScreenModel::line_end() {
  if (row_ >= kTextRows) {
    scroll_text_area();
    row_ = kTextRows;
  } else {
    ++row_;
  }
  col_ = 1;
  if (listener_ != nullptr) listener_->on_line_end();
}

void ScreenModel::scroll_text_area() {
  auto first = cells_.begin();
  // The ranges overlap, which a forward copy allows because the destination starts first; row 25
  // is untouched.
  std::copy(first + kScreenCols, first + kTextRows * kScreenCols, first);
  std::fill(first + (kTextRows - 1) * kScreenCols, first + kTextRows * kScreenCols,
            Cell{32, attr_});
  ++scrolls_;
}

void ScreenModel::print_item(std::string_view text) {
  // From column 75 six characters fit; from 81, none.
  const int free_cols = std::max(0, kScreenCols + 1 - col_);
  if (static_cast<int>(text.size()) > free_cols && col_ != 1) line_end();
  write_chars(text);
}

void ScreenModel::write_chars(std::string_view text) {
  for (char c : text) put_char(static_cast<std::uint8_t>(c));
}

void ScreenModel::clear() {
  cells_.fill(Cell{32, attr_});
  row_ = 1;
  col_ = 1;
  cleared_ = true;
  if (listener_ != nullptr) listener_->on_clear();
}

void ScreenModel::set_cursor(int row, int col) {
  row_ = std::clamp(row, 1, kTextRows);
  col_ = std::clamp(col, 1, kScreenCols + 1);
}

void ScreenModel::place_char(int row, int col, std::uint8_t code) {
  // Column 81 is a cursor position without a cell, so 80 is the limit here.
  at(std::clamp(row, 1, kTextRows), std::clamp(col, 1, kScreenCols)) = Cell{code, attr_};
}

void ScreenModel::echo_entry(std::string_view typed) {
  if (listener_ == nullptr) return;
  for (char c : typed) listener_->on_char(static_cast<std::uint8_t>(c), attr_);
}

}  // namespace addon
