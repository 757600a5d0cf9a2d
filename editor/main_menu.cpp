#include "main_menu.h"

#include <cstddef>
#include <string>

#include "console/banner.h"
#include "console/console_print.h"

namespace subedit {

namespace {

constexpr int kDownArrow = 25;

using addon::color;
using enum addon::PcColor;

void draw_column_titles() {
  color(kWhite);
  addon::print_line("                        Number of                                Number of");
  color(kWhite);
  addon::print_text("                       Sub-f. used  ");
  color(kYellow);
  addon::print_text(addon::char_text(kDownArrow));
  addon::print_text("                        ");
  color(kWhite);
  addon::print_text("   Sub-f. used  ");
  color(kYellow);
  addon::print_line(addon::char_text(kDownArrow));
}

// One folder: label, count field and the letter. A left-hand entry leaves
// room before the right-hand one; a right-hand entry ends the row. The
// entry X keeps one blank after its letter.
void draw_entry(const FolderEntry& entry, int count, bool left_hand) {
  color(kGrey);
  addon::print_text(entry.menu_label);
  addon::print_text("     ");
  color(kWhite);
  addon::print_number_field(static_cast<float>(count));
  color(kYellow);
  std::string letter_piece = "      ";
  letter_piece += entry.letter;
  if (left_hand) {
    letter_piece += "    ";
    addon::print_text(letter_piece);
  } else {
    if (entry.letter == 'X') letter_piece += ' ';
    addon::print_line(letter_piece);
  }
}

void draw_folder_rows(const SubfolderCounts& counts) {
  const auto& table = folder_table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Entries pair up left and right; the last one, alone on its row,
    // ends the row like a right-hand entry.
    const bool left_hand = i % 2 == 0 && i + 1 < table.size();
    const FolderEntry& entry = table[i];
    draw_entry(entry, counts[static_cast<std::size_t>(entry.record)], left_hand);
  }
}

void draw_instructions() {
  addon::print_line("");  // still in the letters' colour
  color(kGrey);
  addon::print_text(" Type the ");
  color(kYellow);
  addon::print_text("letter");
  color(kGrey);
  addon::print_text(" of the aircraft folder you want to modify and press ");
  color(kGreen);
  addon::print_line("'ENTER'");
  color(kGrey);
  addon::print_text(" Type '");
  color(kYellow);
  addon::print_text("Z");
  color(kGrey);
  addon::print_text("' and press ");
  color(kGreen);
  addon::print_text("'ENTER' ");
  color(kGrey);
  addon::print_text("to quit the programme and to save the setting   ");
}

}  // namespace

void draw_main_menu(const SubfolderCounts& counts) {
  addon::draw_heading(kEditorSubtitle, false);
  draw_column_titles();
  color(kGrey);
  addon::print_line("");
  draw_folder_rows(counts);
  draw_instructions();
}

}  // namespace subedit
