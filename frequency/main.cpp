/*
 * Passes the process's arguments and a description of FREQGEN to addon::program_main, whose result
 * becomes the exit status. The description joins the help text, the screen program, the data
 * file's name and the scripting form's options, check and run. Only one entry point is compiled,
 * the wide one on Windows and the narrow one elsewhere, and both use the same description.
 */
#include <array>
#include <string_view>

#include "freqgen.h"
#include "freqgen_script.h"
#include "platform/command_line_places.h"
#include "run/command_line.h"

namespace {

#ifdef _WIN32
// One string literal is assembled across three conditional blocks. Only the branches of the last
// block end the statement with a semicolon, so text added before it must not. The options and
// digits named here are plain text, to be kept in step with kScriptOptions and the level keys by
// hand.
constexpr std::string_view kUsage =
    "Usage: FREQGEN [FOLDER | FOLDER\\TPN.fil]\n"
    "       FREQGEN --show [FOLDER]\n"
    "       FREQGEN --set DIGIT [FOLDER]\n"
    "       FREQGEN /? | -h | --help | --version\n"
#else
constexpr std::string_view kUsage =
    "Usage: FREQGEN [FOLDER | FOLDER/TPN.fil]\n"
    "       FREQGEN --show [FOLDER]\n"
    "       FREQGEN --set DIGIT [FOLDER]\n"
    "       FREQGEN -h | --help | --version\n"
#endif
    "\n"
    "Sets how often the add-on generates missions without enemy aircraft, from\n"
    "never to always. The setting is kept in TPN.fil in the current folder, or\n"
    "in the FOLDER given (TPN.fil given names its folder); the new one is\n"
    "written to it the moment it is chosen, with no save step and no undo.\n"
    "TPN.fil is created empty when it is missing, so run FREQGEN in the\n"
    "add-on's folder.\n"
    "\n"
    "Keys: the first screen names the current setting. Y changes it, N quits\n"
    "without writing. Then a digit 0 to 9 chooses the frequency and ends the\n"
    "program, and A starts over.\n"
    "\n"
#ifdef _WIN32
    "Runs in the console window it is started from, which needs at least 80\n"
    "columns and 24 rows, or in a window of its own when started from Explorer\n"
    "(a double-click, or TPN.fil dropped onto it).\n"
#else
    "Needs a terminal of at least 80 columns and 24 rows with 16 colours.\n"
#endif
    "\n"
    "For scripts, with no screen and no keys (nothing is created; every\n"
    "argument is checked before anything is written):\n"
    "  --show        print the setting's digit and its text, separated by a\n"
    "                tab (\"-\" and \"none of the ten\" for an unknown code)\n"
    "  --set DIGIT   store the frequency of that digit, as the menu does\n"
    "For example: FREQGEN --set 3 games && FREQGEN --show games\n"
    "\n"
#ifdef _WIN32
    "The exit status is 0 whenever the program ends by itself, 1 when a file\n"
    "of --show or --set fails (the line on standard error says why) and 2 for\n"
    "a wrong argument.\n"
    "\n"
    "  /?, -h, --help   show this text and exit\n"
    "  --version        show the version and exit\n";
#else
    "The exit status is 0 whenever the program ends by itself, 1 when a file\n"
    "of --show or --set fails (the line on standard error says why) and 2 for\n"
    "a wrong argument; a signal that ends it is passed on.\n"
    "\n"
    "  -h, --help   show this text and exit\n"
    "  --version    show the version and exit\n";
#endif

// The name the help text allows in place of a folder: given as a path, it stands for the folder it
// lies in.
constexpr std::array<std::string_view, 1> kDataFiles = {"TPN.fil"};

// The values are matched to the fields by position, so their order must follow the declaration of
// ProgramCommandLine. run_script has two overloads, and the type of the field it initialises
// decides which one is taken.
const addon::ProgramCommandLine kCommandLine{
    "FREQGEN",
    kUsage,
    freqgen::run_freqgen,
    kDataFiles,
    freqgen::kScriptOptions,
    freqgen::check_script,
    freqgen::run_script,
};

}  // namespace

#ifdef _WIN32
// The wide arguments: names with blanks or letters of any alphabet, as
// Explorer passes a dropped file.
int wmain(int argc, wchar_t** argv) {
  // The wide arguments become UTF-8 here, before program_main sees them, so the options and folder
  // names can be handled as narrow strings like those of the other platforms.
  return addon::program_main(addon::utf8_arguments(argc, argv), kCommandLine);
}
#else
int main(int argc, char** argv) {
  return addon::program_main(addon::main_arguments(argc, argv), kCommandLine);
}
#endif
