// The console control events of the process: Ctrl+C and Ctrl+Break are
// queued as keys and wake the wait for input; closing the console window,
// log-off and shut-down give the console back and end the process. The
// handler reaches the console only through the process-wide state
// (process_wide_state.h).
#pragma once

namespace addon::control_events {

// Installs the handler for the rest of the process (the process's terminal
// is made once). Without a console registered, a closing window just ends
// the process, as the system's own handler does.
void install();

}  // namespace addon::control_events
