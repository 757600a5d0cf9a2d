// Holds a file open until its standard input ends, as the game may hold
// TPN.fil while the tools run: with no sharing at all; given "share-read",
// open for reading and sharing reading only (as a program that reads its
// data does); given "share-all", open for reading and deleting and sharing
// everything (as a program that may rename the file does). Prints "held"
// once it has the file. Given "rename-to" and a new name instead, renames
// the file as `ren` does and ends: status 0 when it was renamed, else the
// system's error code is printed and the status is 1.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[2], "rename-to") == 0) {
    if (::MoveFileExA(argv[1], argv[3], 0) != 0) return 0;
    std::printf("error %lu\n", static_cast<unsigned long>(::GetLastError()));
    return 1;
  }
  if (argc < 2 || argc > 3) return 2;
  const bool share_read = argc == 3 && std::strcmp(argv[2], "share-read") == 0;
  const bool share_all = argc == 3 && std::strcmp(argv[2], "share-all") == 0;
  if (argc == 3 && !share_read && !share_all) return 2;
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD sharing = 0;
  if (share_read) {
    access = GENERIC_READ;
    sharing = FILE_SHARE_READ;
  } else if (share_all) {
    access = GENERIC_READ | DELETE;
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  }
  const HANDLE h = ::CreateFileA(argv[1], access, sharing, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  char buffer[64];
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) != 0 &&
         got > 0) {
  }
  ::CloseHandle(h);
  return 0;
}
