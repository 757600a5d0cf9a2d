#include "console/window_notice.h"

#include <algorithm>
#include <utility>

namespace addon {

bool window_shows_screen(WindowSize window) {
  return window.cols >= kNeededWindowCols && window.rows >= kNeededWindowRows;
}

namespace {

// Stands for a blank that does not break a row: a size such as "60 x 20"
// is read as one.
constexpr char kKeptBlank = '\x01';

std::string size_text(int cols, int rows) {
  return std::to_string(cols) + kKeptBlank + 'x' + kKeptBlank + std::to_string(rows);
}

}  // namespace

std::vector<std::string> window_notice_rows(std::string_view program_name, WindowSize window) {
  std::string text(program_name.empty() ? std::string_view("This program") : program_name);
  text += " needs a window of at least " + size_text(kNeededWindowCols, kNeededWindowRows) +
          "; this one is " + size_text(window.cols, window.rows) + ".";

  const std::size_t width = static_cast<std::size_t>(std::max(1, window.cols));
  const std::size_t max_rows = static_cast<std::size_t>(std::max(1, window.rows));
  std::vector<std::string> rows;
  std::string_view rest(text);
  while (!rest.empty() && rows.size() < max_rows) {
    std::size_t take = rest.size();
    if (take > width) {
      // Break at the last blank that keeps the row within the window; a
      // word longer than the row is cut.
      const std::size_t blank = rest.substr(0, width + 1).find_last_of(' ');
      take = blank == std::string_view::npos || blank == 0 ? width : blank;
    }
    std::string row(rest.substr(0, take));
    std::replace(row.begin(), row.end(), kKeptBlank, ' ');
    rows.push_back(std::move(row));
    rest.remove_prefix(take);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == kKeptBlank)) {
      rest.remove_prefix(1);
    }
  }
  return rows;
}

}  // namespace addon
