/*
 * Keeps what follows the last slash or backslash, less its last extension: C:\A\run.v2.exe gives
 * run.v2.
 */
#include "platform/windows/window_title.h"

namespace addon {

std::wstring window_title_of(std::wstring_view module_path) {
  const std::size_t slash = module_path.find_last_of(L"\\/");
  std::wstring_view name =
      slash == std::wstring_view::npos ? module_path : module_path.substr(slash + 1);
  const std::size_t dot = name.rfind(L'.');
  // A leading dot is no extension: .exe stays whole.
  if (dot != std::wstring_view::npos && dot > 0) name = name.substr(0, dot);
  return std::wstring(name);
}

}  // namespace addon
