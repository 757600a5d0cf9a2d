// Holding the ending signals back: blocked, so that one that arrives stays
// pending and is delivered the moment it is unblocked. The hold is kept
// with the rest of the signal state (terminal_signals.h).
#include "platform/ending_requests.h"

#include "platform/posix/terminal_signals.h"

namespace addon {

void hold_ending_requests() { terminal_signals::hold_ending_signals(); }

void release_ending_requests() { terminal_signals::release_ending_signals(); }

}  // namespace addon
