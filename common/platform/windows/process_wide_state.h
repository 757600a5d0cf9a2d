// The only process-wide state of the Windows platform: what the console
// control handler, which the system runs on a thread of its own, shares
// with the console. The keys that control events queue (with the event
// that wakes the wait for input), the output lock that keeps an event's
// end from cutting a write in half (also held around a change to a data
// file), and the console's give-back for such an end, which the console
// registers while it lives. Everything else the
// platform keeps belongs to the objects the program run makes.
#pragma once

#include <windows.h>

#include <vector>

#include "keys/key.h"

namespace addon::process_wide {

// Signalled when an event has queued a key.
HANDLE event_key_wake();
// Queues a key for the wait for input (from the control handler).
void queue_event_key(Key key);
// The keys queued by events since the last call.
std::vector<Key> take_event_keys();

// Held for every write to the console and every change of its modes.
class OutputLock {
 public:
  OutputLock();
  ~OutputLock();
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;
};

// Holds the output lock until the matching release, so that no event ends
// the process in the middle of a change. Calls nest.
void hold_output_for_change();
void release_output_after_change();

// How the living console gives itself back when an event ends the
// process; nullptr clears it. Set and cleared under the output lock.
using GiveBack = void (*)(void* console);
void set_console_give_back(GiveBack give_back, void* console);
// Gives the console back for an event's end, if one is registered. The
// caller holds the output lock.
void give_console_back_for_event();

}  // namespace addon::process_wide
