// The title banner and the heading every screen of both programs starts
// with.
#pragma once

#include <string_view>

namespace addon {

// The three banner rows.
void draw_banner();
// A cleared screen, an empty row when asked, the banner, the subtitle and
// an empty row.
void draw_heading(std::string_view subtitle, bool empty_row_first);

}  // namespace addon
