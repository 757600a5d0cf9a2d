#include "platform/windows/control_events.h"

#include <windows.h>

#include "platform/windows/process_wide_state.h"

namespace addon::control_events {
namespace {

// How Windows itself ends a process on a console control event.
constexpr UINT kControlEventExit = 0xC000013AU;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI on_control_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      // Windows gives Ctrl+C as a key record when processed input is off;
      // some consoles still send the event.
      process_wide::queue_event_key(Key::character(3));
      return TRUE;
    case CTRL_BREAK_EVENT: process_wide::queue_event_key(Key::break_key()); return TRUE;
    default: {
      // The window is closing, or the user logs off, or the system shuts
      // down: give the console back between two writes, and end. The
      // process ends holding the lock, so no write follows.
      const process_wide::OutputLock lock;
      process_wide::give_console_back_for_event();
      ::ExitProcess(kControlEventExit);
    }
  }
}

}  // namespace

void install() { ::SetConsoleCtrlHandler(on_control_event, TRUE); }

}  // namespace addon::control_events
