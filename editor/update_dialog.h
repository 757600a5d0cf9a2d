// The folder update dialog: shows a folder's current subfolder count as the
// list 1..count, asks whether to change it, reads the new count and copies
// its byte group from the byte table into the folder's record.
#pragma once

#include <cstdint>

#include "folder_table.h"

namespace subedit {

// Runs the dialog below the heading that the caller has drawn. Returns in
// every case (refused, out of range, written); the caller then starts a new
// pass, which shows what is on disk.
void run_update_dialog(const FolderEntry& folder, int current_count);

// The dialog's change of a folder's count, which the scripting form makes
// too: the group for the count from TPN.fil, written into Randplan.fil.
void write_new_count(const FolderEntry& folder, float count);

// Where the byte group for a typed count is read from the byte table: the
// count plus one, rounded to the nearest whole position, halves to even.
std::int32_t table_position_for(float count);

}  // namespace subedit
