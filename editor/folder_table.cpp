/*
 * Holds the fixed table of folders and finds the entry that a typed line selects. The table is
 * built at compile time, headings padded to full width included, so the references and pointers
 * handed out stay valid for the whole run. An entry's record number decides where its count is
 * read and written: folder A has record 17, so count_position gives 16 * 17 - 13 = 259 and
 * first_write_position gives 16 * 16 + 3 = 259 as well.
 */
#include "folder_table.h"

namespace subedit {

namespace {

// Several headings spell out a name that the label abbreviates, and the
// label and heading of a folder need not agree letter for letter: both are
// shown exactly as the add-on's users know them.
constexpr std::array<FolderEntry, kFolderCount> kFolderTable = {{
    {'A', "109E", " Folder 109E ( 109E3 )", "  SKIN FOLDER 109E (109E3)", 17},
    {'B', "109G", " Folder 109G ( 109E3 )", "  SKIN FOLDER 109G (109E3)", 18},
    {'C', "109K", " Folder 109K ( 109E1 )", "  SKIN FOLDER 109K (109E1)", 19},
    {'D', "110C", " Folder 110C ( 110C1 )", "  SKIN FOLDER 110C (110C1)", 20},
    {'E', "110G", " Folder 110G ( 110C2 )", "  SKIN FOLDER 110G (110C2)", 21},
    {'F', "190A", " Folder 190A ( 109E4 )", "  SKIN FOLDER 190A (109E4)", 23},
    {'G', "190D", " Folder 190D ( 109E1 )", "  SKIN FOLDER 190DE(109E1)", 24},
    {'H', "B26A", " Folder B26A ( AMIOT )", "  SKIN FOLDER B26A (AMIOT)", 9},
    {'I', "H111", " Folder H111 ( HE111 )", "  SKIN FOLDER H111 (He111)", 29},
    {'J', "HURR", " Folder HURR ( MS406 )", "  SKIN FOLDER HURR (MS406)", 10},
    {'K', "J88A", " Folder J88A ( DO-17 )", "  SKIN FOLDER J88A (DO-17)", 26},
    {'L', "JU87", " Folder JU87 ( JU-87 )", "  SKIN FOLDER JU87 (JU-87)", 28},
    {'M', "M410", " Folder M410 ( JU88A )", "  SKIN FOLDER M410 (JU88A)", 22},
    {'N', "MOSQ", " Folder MOSQ ( BLENH )", "  SKIN FOLDER MOSQ (BLENHEIM)", 16},
    {'O', "P38H", " Folder P38H ( POTEZ )", "  SKIN FOLDER P38H (POTEZ)", 1},
    {'P', "P38J", " Folder P38J ( FOKG1 )", "  SKIN FOLDER P38J (FOKG1)", 2},
    {'Q', "P47C", " Folder P47C ( 109E3 )", "  SKIN FOLDER P47C (109E3)", 3},
    {'R', "P47D", " Folder P47D (HURR-Br)", "  SKIN FOLDER P47D (BRITISH HURRICANE)", 4},
    {'S', "P51B", " Folder P51B ( BATTL )", "  SKIN FOLDER P51B (BATTLE)", 5},
    {'T', "P51D", " Folder P51D ( FOKD12)", "  SKIN FOLDER P51D (FOKKER D12)", 6},
    {'U', "SP09", " Folder SP09 (GLAD-Bg)", "  SKIN FOLDER SP09 (BELGIAN GLADIATOR)", 12},
    {'V', "SP14", " Folder SP14 (HURR-Bg)", "  SKIN FOLDER SP14 (BELGIAN HURRICANE)", 13},
    {'W', "SP2A", " Folder SP2A ( D-520 )", "  SKIN FOLDER SP2A (D-520)", 11},
    {'X', "TEMP", " Folder TEMP ( MB152 )", "  SKIN FOLDER TEMP (MB152)", 15},
    {'Y', "TYPH", " Folder TYPH ( H75-A )", "  SKIN FOLDER TYPH (H75-A)", 14},
}};

// Takes only 'A' to 'Z', which holds for the letters of the table; typed characters are never
// passed in. For 'C' the distance from 'A' is 2, which gives 'c'.
constexpr char lower_case(char letter) { return static_cast<char>(letter - 'A' + 'a'); }

}  // namespace

const std::array<FolderEntry, kFolderCount>& folder_table() { return kFolderTable; }

// Blanks are not trimmed, so "A " selects nothing, just like an empty line. The size check must
// come first, because line[0] may not be read on an empty line.
const FolderEntry* folder_for_line(std::string_view line) {
  if (line.size() != 1) return nullptr;
  for (const FolderEntry& entry : kFolderTable) {
    if (line[0] == entry.letter || line[0] == lower_case(entry.letter)) return &entry;
  }
  // A single character without an entry ends here, such as 'Z'; run_pass takes the nullptr as the
  // wish to quit.
  return nullptr;
}

}  // namespace subedit
