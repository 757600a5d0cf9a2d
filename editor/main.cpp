#include <string_view>

#include "run/command_line.h"
#include "subedit.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: SUBEDIT [-h | --help | --version]\n"
    "\n"
    "Sets, for each of 25 aircraft folders of the game, how many skin subfolders\n"
    "the add-on's random skin selection takes into account. The counts are kept\n"
    "in Randplan.fil in the current folder; each change is written to it the\n"
    "moment it is made, with no save step and no undo. Randplan.fil and TPN.fil\n"
    "are created empty when they are missing, so run SUBEDIT in the add-on's\n"
    "folder.\n"
    "\n"
    "Keys: type a folder's letter (A to Y) and press Enter. Y changes its count:\n"
    "type a number from 1 to 255 and press Enter. N keeps the count. Any other\n"
    "line, such as Z and Enter, quits. Ctrl+C while typing ends the program\n"
    "without writing.\n"
    "\n"
    "Needs a terminal of at least 80 columns and 24 rows with 16 colours. The\n"
    "exit status is 0 whenever the program ends by itself and 2 for an unknown\n"
    "argument; a signal that ends it is passed on.\n"
    "\n"
    "  -h, --help   show this text and exit\n"
    "  --version    show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  return addon::program_main(argc, argv, "SUBEDIT ", kUsage, subedit::run_subedit);
}
