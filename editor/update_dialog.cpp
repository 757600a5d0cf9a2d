#include "update_dialog.h"

#include <cfenv>
#include <cmath>
#include <string>

#include "console/console_input.h"
#include "console/console_print.h"
#include "editor_files.h"
#include "files/byte_group.h"
#include "files/file_operations.h"
#include "files/whole_change.h"

namespace subedit {

namespace {

using addon::color;
using enum addon::PcColor;

void draw_dialog(const FolderEntry& folder, int current_count) {
  addon::print_line("");
  addon::print_line("");
  color(blinking(kYellow));
  addon::print_line(folder.dialog_heading.text());
  color(kGrey);
  addon::print_line("");
  addon::print_line("");
  addon::print_text("  At the moment, subfolder(s) ");
  color(kWhite);
  // Each number is one item, so a number that does not fit into the rest
  // of the row starts the next one.
  for (int n = 1; n <= current_count; ++n) addon::print_number(static_cast<float>(n));
  addon::print_line("");
  color(kGrey);
  addon::print_line("");
  addon::print_line("  are taken into account in the STMVAL random skin selection process");
  addon::print_line("");
  addon::print_line("");
  addon::print_text("  Do you really want to update the number of subfolders <");
  addon::print_yes_no_keys();
  addon::print_line("> ? ");
  addon::print_line("");
}

}  // namespace

// Copies the group for the new count out of the byte table and writes it
// twice, overlapping, so that the count and the byte after it both hold it.
void write_new_count(const FolderEntry& folder, float count) {
  addon::open_binary(kByteTableFile, kByteTableFileNumber);
  const addon::ByteGroup group =
      addon::read_byte_group(kByteTableFileNumber, table_position_for(count));
  addon::close_all();
  addon::open_binary(kRandomPlanFile, kRandomPlanFileNumber);
  {
    // A signal between the two writes would leave the count and its copy
    // differing; it waits until both are made and stored on the device.
    const addon::WholeChange change;
    addon::write_byte_group(kRandomPlanFileNumber, first_write_position(folder), group);
    addon::write_byte_group(kRandomPlanFileNumber, second_write_position(folder), group);
    addon::flush_file(kRandomPlanFileNumber);
  }
  addon::close_all();
}

std::int32_t table_position_for(float count) {
  // The rounding follows the current mode, which is round-half-to-even
  // unless someone changed it; make sure it is.
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const float position = std::nearbyint(count + 1.0F);
  std::fesetround(previous);
  return static_cast<std::int32_t>(position);
}

void run_update_dialog(const FolderEntry& folder, int current_count) {
  draw_dialog(folder, current_count);
  if (!addon::wait_for_yes_or_no()) return;
  addon::print_line("");
  addon::print_line("");
  const float count = addon::read_number(" Type the number of subfolders (1 to 255) ");
  if (count < 1.0F) return;
  if (count > 255.0F) return;
  write_new_count(folder, count);
}

}  // namespace subedit
