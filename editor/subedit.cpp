#include "subedit.h"

#include <string>

#include "console/banner.h"
#include "console/console_input.h"
#include "console/console_print.h"
#include "editor_files.h"
#include "errors/program_end.h"
#include "files/byte_group.h"
#include "files/file_operations.h"
#include "folder_table.h"
#include "main_menu.h"
#include "update_dialog.h"

namespace subedit {

// Reads the counts of records 1 to 30, reopening the file for each, so that
// nothing stays open while the menu waits. A missing file is created empty
// and every count of it reads as 0.
SubfolderCounts load_counts() {
  SubfolderCounts counts{};
  for (int record = 1; record <= kRecordsRead; ++record) {
    addon::close_all();
    addon::open_binary(kRandomPlanFile, kRandomPlanFileNumber);
    counts[static_cast<std::size_t>(record)] =
        addon::read_byte_value(kRandomPlanFileNumber, count_position(record));
  }
  addon::close_all();
  return counts;
}

namespace {

// One pass: fresh counts from disk, the menu, the typed line and what it
// asks for. Returns when a new pass is to begin; ends the program on any
// line that is not a folder letter.
void run_pass() {
  const SubfolderCounts counts = load_counts();
  draw_main_menu(counts);
  const std::string line = addon::read_line("");
  // The heading comes first, whatever was typed: the dialog draws below it,
  // and the quit path clears it away again.
  addon::draw_heading(kEditorSubtitle, false);
  if (const FolderEntry* folder = folder_for_line(line)) {
    run_update_dialog(*folder, counts[static_cast<std::size_t>(folder->record)]);
    return;
  }
  addon::close_all();
  addon::clear_screen();
  addon::end_program();
}

}  // namespace

void run_subedit() {
  // Every pass starts from nothing but what is on disk: no state is carried
  // from one pass to the next.
  for (;;) run_pass();
}

}  // namespace subedit
