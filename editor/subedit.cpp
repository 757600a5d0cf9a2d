#include "subedit.h"

namespace subedit {

// Placeholder until the program's screens land.
void run_subedit() {}

}  // namespace subedit
