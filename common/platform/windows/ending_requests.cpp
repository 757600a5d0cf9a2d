// Holding the console's closing events back: the event handler ends the
// process only once it holds the output lock, which the change keeps.
#include "platform/ending_requests.h"

#include <optional>

#include "platform/windows/process_wide_state.h"

namespace addon {
namespace {

int g_depth = 0;
std::optional<process_wide::OutputLock> g_lock;

}  // namespace

void hold_ending_requests() {
  if (g_depth++ > 0) return;
  g_lock.emplace();
}

void release_ending_requests() {
  if (g_depth == 0 || --g_depth > 0) return;
  g_lock.reset();
}

}  // namespace addon
