// Holding the ending signals back: blocked, so that one that arrives stays
// pending and is delivered the moment it is unblocked.
#include "platform/ending_requests.h"

#include <signal.h>

#include "platform/posix/terminal_signals.h"

namespace addon {
namespace {

int g_depth = 0;
sigset_t g_previous;

}  // namespace

void hold_ending_requests() {
  if (g_depth++ > 0) return;
  const sigset_t ending = terminal_signals::ending_signal_set();
  ::sigprocmask(SIG_BLOCK, &ending, &g_previous);
}

void release_ending_requests() {
  if (g_depth == 0 || --g_depth > 0) return;
  ::sigprocmask(SIG_SETMASK, &g_previous, nullptr);
}

}  // namespace addon
