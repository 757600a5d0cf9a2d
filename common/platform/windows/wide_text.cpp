/*
 * Converts in two passes: the first call has no buffer and returns the length needed, the second
 * fills a string of that size.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

namespace addon {

std::wstring wide_from_utf8(std::string_view text) {
  // The conversion call fails on a length of zero, so empty text is answered here.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // With an explicit length no terminating null is counted: the two bytes of "é" give n = 1.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
  return out;
}

std::string utf8_from_wide(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace addon
