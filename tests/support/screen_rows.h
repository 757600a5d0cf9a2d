// The rows of a screen model as text, for comparing with what a test
// expects: one code-page-437 byte a cell.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen_model.h"

namespace addon::testing {

// The 80 character codes of a row, or of its columns first..last.
std::string row_text(const ScreenModel& screen, int row, int first = 1, int last = kScreenCols);
// A row's text without the blanks at its end.
std::string trimmed_row(const ScreenModel& screen, int row);
// Text padded with blanks to a full row (never cut), to compare with row_text.
std::string full_row(std::string_view text);

}  // namespace addon::testing
