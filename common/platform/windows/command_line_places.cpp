// The command line's needs on Windows: the wide arguments (names with
// blanks, letters of any alphabet, the \\?\ form), file attributes, the
// current folder, and the window of its own kept open after a refusal.
#include "platform/command_line_places.h"

#include <windows.h>

#include <cstdio>
#include <string_view>

#include "keys/key_records.h"
#include "platform/windows/own_window.h"
#include "platform/windows/wide_text.h"

namespace addon {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// The same path without the \\?\ prefix: \\?\C:\x is C:\x, \\?\UNC\s\x is
// \\s\x. Empty when it has none.
std::wstring without_long_prefix(const std::wstring& path) {
  if (path.rfind(kLongUncPrefix, 0) == 0) return L"\\\\" + path.substr(kLongUncPrefix.size());
  if (path.rfind(kLongPrefix, 0) == 0) return path.substr(kLongPrefix.size());
  return std::wstring();
}

KeyRecord record_fields(const KEY_EVENT_RECORD& e) {
  return KeyRecord{e.bKeyDown != 0, e.wVirtualKeyCode, e.wVirtualScanCode,
                   static_cast<char16_t>(e.uChar.UnicodeChar), e.dwControlKeyState};
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(utf8_from_wide(argv[i]));
  return arguments;
}

PathKind path_kind(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(wide_from_utf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                   error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH ||
                   error == ERROR_INVALID_DRIVE
               ? PathKind::kMissing
               : PathKind::kUnreachable;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::kFolder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::kOther;
  return PathKind::kFile;
}

// The system's own programs take "/?" for their help.
bool takes_slash_question_help() { return true; }

bool ends_folder_part(char c) { return c == '/' || c == '\\' || c == ':'; }

bool enter_folder(const std::string& folder) {
  const std::wstring wide = wide_from_utf8(folder);
  if (::SetCurrentDirectoryW(wide.c_str()) != 0) return true;
  // The current folder may not take the \\?\ form; the same folder
  // written without it may do.
  const std::wstring plain = without_long_prefix(wide);
  return !plain.empty() && ::SetCurrentDirectoryW(plain.c_str()) != 0;
}

// Standard handles are no numbers a file could take, and a write beyond a
// size limit fails by itself.
void prepare_run_without_screen() {}

void hold_own_window() {
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (!console_window_is_own(in)) return;
  std::fputs("Press any key to close this window.", stderr);
  std::fflush(stderr);
  // Only a key pressed after the line appeared closes it.
  ::FlushConsoleInputBuffer(in);
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (::ReadConsoleInputW(in, &record, 1, &got) == 0 || got == 0) return;
    if (record.EventType == KEY_EVENT && key_from_record(record_fields(record.Event.KeyEvent)))
      return;
  }
}

}  // namespace addon
