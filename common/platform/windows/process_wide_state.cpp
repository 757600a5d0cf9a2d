/*
 * One lock guards the queue of event keys, which is filled by queue_event_key and emptied whole by
 * take_event_keys. The other is held through OutputLock, either for a scope or, by way of
 * g_change_lock, from a hold to its matching release.
 */
#include "platform/windows/process_wide_state.h"

#include <optional>

namespace addon::process_wide {
namespace {

CRITICAL_SECTION g_output_lock;
CRITICAL_SECTION g_key_lock;
bool g_locks_made = false;
HANDLE g_wake = nullptr;
std::vector<Key> g_keys;
GiveBack g_give_back = nullptr;
void* g_console = nullptr;
int g_change_depth = 0;
// A critical section is re-entrant, so the holding thread can still take an OutputLock during a
// change; the release must come from that same thread.
std::optional<OutputLock> g_change_lock;

void make_locks() {
  if (g_locks_made) return;
  ::InitializeCriticalSection(&g_output_lock);
  ::InitializeCriticalSection(&g_key_lock);
  // Manual reset: once set, it stays signalled until take_event_keys resets it.
  g_wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_locks_made = true;
}

}  // namespace

HANDLE event_key_wake() {
  make_locks();
  return g_wake;
}

void queue_event_key(Key key) {
  make_locks();
  ::EnterCriticalSection(&g_key_lock);
  g_keys.push_back(key);
  ::LeaveCriticalSection(&g_key_lock);
  ::SetEvent(g_wake);
}

// A wake can find no keys, since queue_event_key signals after leaving the lock.
std::vector<Key> take_event_keys() {
  make_locks();
  ::EnterCriticalSection(&g_key_lock);
  std::vector<Key> keys;
  keys.swap(g_keys);
  ::ResetEvent(g_wake);
  ::LeaveCriticalSection(&g_key_lock);
  return keys;
}

OutputLock::OutputLock() {
  make_locks();
  ::EnterCriticalSection(&g_output_lock);
}

OutputLock::~OutputLock() { ::LeaveCriticalSection(&g_output_lock); }

void hold_output_for_change() {
  if (g_change_depth++ > 0) return;
  g_change_lock.emplace();
}

void release_output_after_change() {
  // After two holds the first release only lowers the depth to 1; the second frees the lock. An
  // unmatched release does nothing.
  if (g_change_depth == 0 || --g_change_depth > 0) return;
  g_change_lock.reset();
}

void set_console_give_back(GiveBack give_back, void* console) {
  const OutputLock lock;
  g_give_back = give_back;
  g_console = console;
}

void give_console_back_for_event() {
  if (g_give_back != nullptr) g_give_back(g_console);
}

}  // namespace addon::process_wide
