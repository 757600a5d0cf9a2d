// The terminal of the process itself: its standard input and output, as
// the platform reaches them.
#pragma once

#include <memory>

#include "platform/terminal_port.h"

namespace addon {

std::unique_ptr<TerminalPort> make_process_terminal();

}  // namespace addon
