// Holding the console's closing events back: the event handler ends the
// process only once it holds the output lock, which the change keeps. The
// hold is kept with the rest of the process-wide state
// (process_wide_state.h).
#include "platform/ending_requests.h"

#include "platform/windows/process_wide_state.h"

namespace addon {

void hold_ending_requests() { process_wide::hold_output_for_change(); }

void release_ending_requests() { process_wide::release_output_after_change(); }

}  // namespace addon
