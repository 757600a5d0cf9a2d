// The console control events of the process: Ctrl+C and Ctrl+Break are
// queued as keys and wake the wait for input; closing the console window,
// log-off and shut-down give the console back and end the process. The
// output lock keeps an event's end from cutting a write in half.
#pragma once

#include <windows.h>

#include <vector>

#include "keys/key.h"

namespace addon {

class WindowsConsole;

namespace control_events {

// Installs the handler for console; uninstall removes it.
void install(WindowsConsole& console);
void uninstall();

// Signalled when an event has queued a key.
HANDLE wake_event();
// The keys queued by events since the last call.
std::vector<Key> take_keys();

// Held for every write to the console and every change of its modes.
class OutputLock {
 public:
  OutputLock();
  ~OutputLock();
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;
};

}  // namespace control_events
}  // namespace addon
