#include "platform/process_terminal.h"

#include "platform/windows/control_events.h"
#include "platform/windows/windows_console.h"

namespace addon {

std::unique_ptr<TerminalPort> make_process_terminal() {
  auto console = std::make_unique<WindowsConsole>();
  // The handler reaches the console through the process-wide state, where
  // the console has registered its give-back.
  control_events::install();
  return console;
}

}  // namespace addon
