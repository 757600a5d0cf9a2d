#include <string_view>

#include "freqgen.h"
#include "run/command_line.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: FREQGEN [-h | --help | --version]\n"
    "\n"
    "Sets how often the add-on generates missions without enemy aircraft, from\n"
    "never to always. The setting is kept in TPN.fil in the current folder; the\n"
    "new one is written to it the moment it is chosen, with no save step and no\n"
    "undo. TPN.fil is created empty when it is missing, so run FREQGEN in the\n"
    "add-on's folder.\n"
    "\n"
    "Keys: the first screen names the current setting. Y changes it, N quits\n"
    "without writing. Then a digit 0 to 9 chooses the frequency and ends the\n"
    "program, and A starts over.\n"
    "\n"
    "Needs a terminal of at least 80 columns and 24 rows with 16 colours. The\n"
    "exit status is 0 whenever the program ends by itself and 2 for an unknown\n"
    "argument; a signal that ends it is passed on.\n"
    "\n"
    "  -h, --help   show this text and exit\n"
    "  --version    show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  return addon::program_main(argc, argv, "FREQGEN ", kUsage, freqgen::run_freqgen);
}
