// The editor's main menu: the 25 folders in two columns with their
// subfolder counts, and the line that tells how to choose and how to quit.
#pragma once

#include <array>
#include <string_view>

#include "folder_table.h"

namespace subedit {

// The editor's subtitle under the title banner.
inline constexpr std::string_view kEditorSubtitle =
    "  ________________        AIRCRAFT SUBFOLDERS EDITOR          _________________";

// Subfolder counts indexed by record number 1 to 30 (index 0 is unused).
using SubfolderCounts = std::array<int, kRecordsRead + 1>;

// Clears the screen and draws the heading and the menu, which fill the 24
// rows of the text area. The last row ends without a line end, so that
// the line input's "? " follows on it.
void draw_main_menu(const SubfolderCounts& counts);

}  // namespace subedit
