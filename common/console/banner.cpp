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

constexpr PcColor kBannerColor = PcColor::kGreen;
constexpr PcColor kTitleColor = PcColor::kGrey;

}  // namespace

void draw_banner() {
  color(kBannerColor);
  print_line(kStarRow);
  print_text(kStarEdgeLeft);
  color(kTitleColor);
  print_text(kTitle);
  color(kBannerColor);
  print_line(kStarEdgeRight);
  print_line(kStarRow);
}

void draw_heading(std::string_view subtitle, bool empty_row_first) {
  clear_screen();
  if (empty_row_first) print_line("");
  draw_banner();
  color(kTitleColor);
  print_line(subtitle);
  print_line("");
}

}  // namespace addon
