/*
 * Copies cells of a screen model into strings one column at a time, with columns counted from 1
 * and both ends included.
 */
#include "screen_rows.h"

namespace addon::testing {

std::string row_text(const ScreenModel& screen, int row, int first, int last) {
  std::string text;
  for (int col = first; col <= last; ++col)
    text.push_back(static_cast<char>(screen.cell(row, col).code));
  return text;
}

std::string trimmed_row(const ScreenModel& screen, int row) {
  std::string text = row_text(screen, row);
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string full_row(std::string_view text) {
  std::string row(text);
  if (row.size() < kScreenCols) row.resize(kScreenCols, ' ');
  return row;
}

}  // namespace addon::testing
