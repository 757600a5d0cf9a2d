#include "platform/windows/control_events.h"

#include "platform/windows/windows_console.h"

namespace addon::control_events {
namespace {

// How Windows itself ends a process on a console control event.
constexpr UINT kControlEventExit = 0xC000013AU;

CRITICAL_SECTION g_output_lock;
CRITICAL_SECTION g_key_lock;
bool g_locks_made = false;
HANDLE g_wake = nullptr;
std::vector<Key> g_keys;
WindowsConsole* g_console = nullptr;

void make_locks() {
  if (g_locks_made) return;
  ::InitializeCriticalSection(&g_output_lock);
  ::InitializeCriticalSection(&g_key_lock);
  g_wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_locks_made = true;
}

void queue_key(Key key) {
  ::EnterCriticalSection(&g_key_lock);
  g_keys.push_back(key);
  ::LeaveCriticalSection(&g_key_lock);
  ::SetEvent(g_wake);
}

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI on_control_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      // Windows gives Ctrl+C as a key record when processed input is off;
      // some consoles still send the event.
      queue_key(Key::character(3));
      return TRUE;
    case CTRL_BREAK_EVENT: queue_key(Key::break_key()); return TRUE;
    default:
      // The window is closing, or the user logs off, or the system shuts
      // down: give the console back between two writes, and end.
      ::EnterCriticalSection(&g_output_lock);
      if (g_console != nullptr) g_console->give_back_for_event();
      ::ExitProcess(kControlEventExit);
  }
}

}  // namespace

void install(WindowsConsole& console) {
  make_locks();
  g_console = &console;
  ::SetConsoleCtrlHandler(on_control_event, TRUE);
}

void uninstall() {
  if (!g_locks_made) return;
  ::SetConsoleCtrlHandler(on_control_event, FALSE);
  const OutputLock lock;
  g_console = nullptr;
}

HANDLE wake_event() {
  make_locks();
  return g_wake;
}

std::vector<Key> take_keys() {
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

}  // namespace addon::control_events
