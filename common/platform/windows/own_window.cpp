#include "platform/windows/own_window.h"

#include <string>

#include "platform/windows/window_title.h"

namespace addon {
namespace {

// Whether the console has a window on the screen. USER32 is loaded only
// for this question, when it is asked.
bool console_window_visible() {
  const HWND window = ::GetConsoleWindow();
  if (window == nullptr) return false;
  const HMODULE user32 = ::LoadLibraryW(L"user32.dll");
  if (user32 == nullptr) return false;
  using IsWindowVisibleCall = BOOL(WINAPI*)(HWND);
  // The usual cast of a looked-up function, by way of a generic one.
  const auto is_visible = reinterpret_cast<IsWindowVisibleCall>(
      reinterpret_cast<void (*)()>(::GetProcAddress(user32, "IsWindowVisible")));
  const bool visible = is_visible != nullptr && is_visible(window) != 0;
  ::FreeLibrary(user32);
  return visible;
}

}  // namespace

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) == FILE_TYPE_CHAR &&
         ::GetConsoleMode(h, &mode) != 0;
}

bool console_window_is_own(HANDLE input) {
  // A console without a visible window (Wine's on a terminal) is not.
  DWORD processes[2] = {};
  return is_console(input) && ::GetConsoleProcessList(processes, 2) == 1 &&
         console_window_visible();
}

SMALL_RECT fit_own_window(HANDLE output, SMALL_RECT window) {
  // The window shrinks first: the buffer may not be smaller than it.
  SMALL_RECT tiny{0, 0, 0, 0};
  ::SetConsoleWindowInfo(output, TRUE, &tiny);
  ::SetConsoleScreenBufferSize(output, COORD{80, 25});
  SMALL_RECT full{0, 0, 79, 24};
  ::SetConsoleWindowInfo(output, TRUE, &full);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output, &info) != 0) window = info.srWindow;
  // The window is named after the program, not the path it was started by.
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length > 0 && length < path.size()) {
    path.resize(length);
    ::SetConsoleTitleW(window_title_of(path).c_str());
  }
  return window;
}

}  // namespace addon
