// The title of a console window that is the program's own: the program's
// name, the base name of its .exe without the extension.
#pragma once

#include <string>
#include <string_view>

namespace addon {

std::wstring window_title_of(std::wstring_view module_path);

}  // namespace addon
