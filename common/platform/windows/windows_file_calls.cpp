// The file calls of Windows: CreateFileW with read and write sharing (no
// exclusive use is asked for, so the game may hold the files meanwhile),
// one positioned ReadFile or WriteFile per transfer, no buffering.
#include <windows.h>

#include <cstdint>

#include "platform/file_calls.h"
#include "platform/windows/wide_text.h"

namespace addon {
namespace {

constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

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

SystemError create_file(const std::string& path) {
  const HANDLE h = ::CreateFileW(wide_from_utf8(path).c_str(), GENERIC_WRITE, kSharing, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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
