// The console window that is the program's own, which closes when it ends
// (started with a double-click or by a file dropped onto it): how it is
// recognised, and how it is made to show the 80 x 25 screen under the
// program's name.
#pragma once

#include <windows.h>

namespace addon {

// Whether the handle is a console's, not a file's, a pipe's or a device's.
bool is_console(HANDLE h);

// Whether the console of this input is the program's alone, in a window
// that closes when it ends.
bool console_window_is_own(HANDLE input);

// Makes the console's window and buffer 80 x 25, with no rows beyond the
// screen, and names the window after the program. Returns the window as it
// then stands (the one given where the console does not say).
SMALL_RECT fit_own_window(HANDLE output, SMALL_RECT window);

}  // namespace addon
