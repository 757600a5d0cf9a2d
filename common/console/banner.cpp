#include "console/banner.h"

#include "console/console_print.h"

namespace addon {

namespace {

constexpr std::string_view kStarRow =
    "  ***************************************************************************** ";
constexpr std::string_view kStarEdgeLeft = "  *****";
constexpr std::string_view kTitle =
    "    S T O R M V A L E - S K Y - C A M P A I G N S   A D D O N    ";
constexpr std::string_view kStarEdgeRight = "  ***** ";

// Each banner row fills one screen row exactly, so the line end after it
// only moves on to the next row.
static_assert(kStarRow.size() == 80);
static_assert(kTitle.size() == 65);
static_assert(kStarEdgeLeft.size() + kTitle.size() + kStarEdgeRight.size() == 80);

constexpr int kBannerColor = 2;  // green
constexpr int kTitleColor = 7;   // white

}  // namespace

void draw_banner() {
  set_color(kBannerColor, 0, 0);
  print_line(kStarRow);
  print_text(kStarEdgeLeft);
  set_color(kTitleColor, 0, 0);
  print_text(kTitle);
  set_color(kBannerColor, 0, 0);
  print_line(kStarEdgeRight);
  print_line(kStarRow);
}

void draw_heading(std::string_view subtitle, bool empty_row_first) {
  clear_screen();
  if (empty_row_first) print_line("");
  draw_banner();
  set_color(kTitleColor, 0, 0);
  print_line(subtitle);
  print_line("");
}

}  // namespace addon
