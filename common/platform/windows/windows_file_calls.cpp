// The file calls of Windows: CreateFileW sharing reading, writing and
// deleting (no exclusive use is asked for: the game may hold the files
// meanwhile, and other programs may rename, replace or delete them), one
// positioned ReadFile or WriteFile per transfer, no buffering.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/file_calls.h"
#include "platform/windows/wide_text.h"

namespace addon {
namespace {

constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD desired_access(Access access) {
  switch (access) {
    case Access::kReadWrite: return GENERIC_READ | GENERIC_WRITE;
    case Access::kWriteOnly: return GENERIC_WRITE;
    case Access::kReadOnly: return GENERIC_READ;
  }
  return GENERIC_READ;
}

HANDLE handle_of(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

SystemError last_error() { return static_cast<SystemError>(::GetLastError()); }

OVERLAPPED at_offset(std::int64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return where;
}

// One transfer moves at most this much; the file layer moves 4 bytes.
DWORD transfer_size(std::size_t count) {
  return count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
}

FileHandle open_file(const std::string& path, Access access, SystemError& error) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all.
  const HANDLE h = ::CreateFileW(wide_from_utf8(path).c_str(), desired_access(access), kSharing,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = last_error();
    return kNoFile;
  }
  error = 0;
  return reinterpret_cast<FileHandle>(h);
}

// Folders compared as Windows compares names: without regard to case, and
// without a separator at the end.
bool same_folder(std::wstring a, std::wstring b) {
  for (std::wstring* name : {&a, &b}) {
    while (!name->empty() && (name->back() == L'\\' || name->back() == L'/')) name->pop_back();
  }
  return !a.empty() && ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The Windows folder or the system folder (System32, or SysWOW64 for a
// 32-bit program on a 64-bit system): where a program lands that could not
// enter its own folder (Wine with a long working folder) or was started
// elevated, and no place for a data file.
bool is_system_folder(const std::wstring& folder) {
  using FolderCall = UINT(WINAPI*)(LPWSTR, UINT);
  for (const FolderCall call :
       {FolderCall{::GetWindowsDirectoryW}, FolderCall{::GetSystemWindowsDirectoryW},
        FolderCall{::GetSystemDirectoryW}, FolderCall{::GetSystemWow64DirectoryW}}) {
    wchar_t name[MAX_PATH + 1];
    const UINT length = call(name, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH && same_folder(name, folder)) return true;
  }
  return false;
}

// The folder a name would be created in, as a full path; empty when it
// cannot be told.
std::wstring folder_of(const std::wstring& path) {
  wchar_t* file_part = nullptr;
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), &file_part);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  const std::size_t separator = full.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : full.substr(0, separator);
}

SystemError create_file(const std::string& path) {
  const std::wstring wide = wide_from_utf8(path);
  // A data file is never made in the Windows or the system folder: the
  // create is refused as one the user may not make there.
  if (is_system_folder(folder_of(wide))) return ERROR_ACCESS_DENIED;
  const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE, kSharing, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_error();
  if (::CloseHandle(h) == 0) return last_error();
  return 0;
}

std::int64_t read_file_at(FileHandle file, void* buffer, std::size_t count, std::int64_t offset,
                          SystemError& error) {
  OVERLAPPED where = at_offset(offset);
  DWORD got = 0;
  if (::ReadFile(handle_of(file), buffer, transfer_size(count), &got, &where) == 0) {
    const DWORD code = ::GetLastError();
    // At or past the end a positioned read reports the end instead of 0 bytes.
    if (code == ERROR_HANDLE_EOF) {
      error = 0;
      return 0;
    }
    error = static_cast<SystemError>(code);
    return -1;
  }
  error = 0;
  return got;
}

std::int64_t write_file_at(FileHandle file, const void* buffer, std::size_t count,
                           std::int64_t offset, SystemError& error) {
  OVERLAPPED where = at_offset(offset);
  DWORD put = 0;
  if (::WriteFile(handle_of(file), buffer, transfer_size(count), &put, &where) == 0) {
    error = last_error();
    return -1;
  }
  error = 0;
  return put;
}

// Waits until the device has stored what the handle wrote.
SystemError flush_file(FileHandle file) {
  return ::FlushFileBuffers(handle_of(file)) == 0 ? last_error() : 0;
}

SystemError close_file(FileHandle file) {
  return ::CloseHandle(handle_of(file)) == 0 ? last_error() : 0;
}

SystemError file_kind(FileHandle file, FileKind& kind) {
  const HANDLE h = handle_of(file);
  const DWORD type = ::GetFileType(h);
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return last_error();
    kind = FileKind::kOther;  // a device, a pipe, the console
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(h, &info) == 0) return last_error();
  kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kDirectory
                                                                 : FileKind::kRegular;
  return 0;
}

SystemError scan_folder(const std::string& directory,
                        const std::function<void(std::string_view)>& visit) {
  std::wstring pattern = wide_from_utf8(directory);
  if (!pattern.empty() && pattern.back() != L'/' && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? 0 : static_cast<SystemError>(code);
  }
  do {
    visit(utf8_from_wide(found.cFileName));
  } while (::FindNextFileW(search, &found) != 0);
  // The end of the listing is ERROR_NO_MORE_FILES; anything else is a
  // listing that failed part-way, whose remaining names are not known.
  const DWORD code = ::GetLastError();
  ::FindClose(search);
  return code == ERROR_NO_MORE_FILES ? 0 : static_cast<SystemError>(code);
}

FileSystemCalls make_calls() {
  FileSystemCalls calls;
  calls.open = open_file;
  calls.create = create_file;
  calls.read_at = read_file_at;
  calls.write_at = write_file_at;
  calls.flush = flush_file;
  calls.close = close_file;
  calls.kind = file_kind;
  calls.scan_directory = scan_folder;
  return calls;
}

}  // namespace

const FileSystemCalls& system_file_calls() {
  static const FileSystemCalls calls = make_calls();
  return calls;
}

}  // namespace addon
