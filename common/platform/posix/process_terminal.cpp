/*
 * Hands callers a POSIX terminal through the port interface.
 */
#include "platform/process_terminal.h"

#include "platform/posix/posix_terminal.h"

namespace addon {

// Each call builds a new one, owned by the caller.
std::unique_ptr<TerminalPort> make_process_terminal() { return std::make_unique<PosixTerminal>(); }

}  // namespace addon
