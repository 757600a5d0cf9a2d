// Holds a file open until its standard input ends, as the game may hold
// TPN.fil while the tools run: with no sharing at all, or, given
// "share-read", open for reading and sharing reading only (as a program
// that reads its data does). Prints "held" once it has the file.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return 2;
  const bool share_read = argc == 3 && std::strcmp(argv[2], "share-read") == 0;
  if (argc == 3 && !share_read) return 2;
  const DWORD access = share_read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD sharing = share_read ? FILE_SHARE_READ : 0;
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
