#include "platform/process_terminal.h"

#include "platform/windows/windows_console.h"

namespace addon {

std::unique_ptr<TerminalPort> make_process_terminal() { return std::make_unique<WindowsConsole>(); }

}  // namespace addon
