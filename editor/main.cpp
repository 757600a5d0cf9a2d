/*
 * Starts the editor: gathers the arguments as the platform delivers them and hands them, with one
 * constant description of the program, to addon::program_main. The description joins the help
 * text, the interactive editor, the data file names and the script options with their check and
 * run functions. Whatever program_main returns becomes the exit status.
 */
#include <array>
#include <string_view>

#include "platform/command_line_places.h"
#include "run/command_line.h"
#include "subedit.h"
#include "subedit_script.h"

namespace {

#ifdef _WIN32
// The help is one string literal put together from adjacent pieces, with the preprocessor choosing
// some of them. The pieces before the last #ifdef therefore have no semicolon, while both of its
// branches must end with one. A doubled backslash prints as a single one.
constexpr std::string_view kUsage =
    "Usage: SUBEDIT [FOLDER | FOLDER\\Randplan.fil | FOLDER\\TPN.fil]\n"
    "       SUBEDIT --list [FOLDER]\n"
    "       SUBEDIT --set LETTER=COUNT [--set LETTER=COUNT ...] [FOLDER]\n"
    "       SUBEDIT /? | -h | --help | --version\n"
#else
constexpr std::string_view kUsage =
    "Usage: SUBEDIT [FOLDER | FOLDER/Randplan.fil | FOLDER/TPN.fil]\n"
    "       SUBEDIT --list [FOLDER]\n"
    "       SUBEDIT --set LETTER=COUNT [--set LETTER=COUNT ...] [FOLDER]\n"
    "       SUBEDIT -h | --help | --version\n"
#endif
    "\n"
    "Sets, for each of 25 aircraft folders of the game, how many skin subfolders\n"
    "the add-on's random skin selection takes into account. The counts are kept\n"
    "in Randplan.fil in the current folder, or in the FOLDER given (a data file\n"
    "given names its folder); each change is written to it the moment it is\n"
    "made, with no save step and no undo. Randplan.fil and TPN.fil are created\n"
    "empty when they are missing, so run SUBEDIT in the add-on's folder.\n"
    "\n"
    "Keys: type a folder's letter (A to Y) and press Enter. Y changes its count:\n"
    "type a number from 1 to 255 and press Enter. N keeps the count. Any other\n"
    "line, such as Z and Enter, quits. Ctrl+C while typing ends the program\n"
    "without writing.\n"
    "\n"
#ifdef _WIN32
    "Runs in the console window it is started from, which needs at least 80\n"
    "columns and 24 rows, or in a window of its own when started from Explorer\n"
    "(a double-click, or Randplan.fil or TPN.fil dropped onto it).\n"
#else
    "Needs a terminal of at least 80 columns and 24 rows with 16 colours.\n"
#endif
    "\n"
    "For scripts, with no screen and no keys (nothing is created; every\n"
    "argument is checked before anything is written):\n"
    "  --list           print each folder: letter, folder code and count,\n"
    "                   separated by a tab\n"
    "  --set L=COUNT    store COUNT (1 to 255) for the folder of letter L (or\n"
    "                   folder code L), as the update dialog does; repeatable\n"
    "For example: SUBEDIT --set A=5 --set HURR=12 games && SUBEDIT --list games\n"
    "\n"
#ifdef _WIN32
    "The exit status is 0 whenever the program ends by itself, 1 when a file\n"
    "of --list or --set fails (the line on standard error says why) and 2 for\n"
    "a wrong argument.\n"
    "\n"
    "  /?, -h, --help   show this text and exit\n"
    "  --version        show the version and exit\n";
#else
    "The exit status is 0 whenever the program ends by itself, 1 when a file\n"
    "of --list or --set fails (the line on standard error says why) and 2 for\n"
    "a wrong argument; a signal that ends it is passed on.\n"
    "\n"
    "  -h, --help   show this text and exit\n"
    "  --version    show the version and exit\n";
#endif

// The same names stand in editor_files.h as kRandomPlanFile and kByteTableFile, which the editor
// opens; a change of name must be made in both places and in the help text.
constexpr std::array<std::string_view, 2> kDataFiles = {"Randplan.fil", "TPN.fil"};

// The values are matched by position, so their order must not change. The functions are only
// handed over here, not called. run_subedit loops without end, so control leaves it only when a
// call inside it ends the program, as end_program does.
const addon::ProgramCommandLine kCommandLine{
    "SUBEDIT",
    kUsage,
    subedit::run_subedit,
    kDataFiles,
    subedit::kScriptOptions,
    subedit::check_script,
    subedit::run_script,
};

}  // namespace

#ifdef _WIN32
// The wide arguments: names with blanks or letters of any alphabet, as
// Explorer passes a dropped file.
int wmain(int argc, wchar_t** argv) {
  // Converting to UTF-8 first lets everything after this point work on the same kind of text on
  // both platforms.
  return addon::program_main(addon::utf8_arguments(argc, argv), kCommandLine);
}
#else
int main(int argc, char** argv) {
  // Apart from how the arguments are obtained, this is the same call as in wmain, so a change to
  // one must be made to the other.
  return addon::program_main(addon::main_arguments(argc, argv), kCommandLine);
}
#endif
