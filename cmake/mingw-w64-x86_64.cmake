# Cross-building the Windows programs on Debian with MinGW-w64 (the
# g++-mingw-w64-x86-64-posix package: its threads are those of the C++
# standard library). Programs built here run under Wine for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ADDON_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ADDON_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ADDON_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ADDON_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ADDON_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run the built programs through Wine.
find_program(ADDON_WINE_PROGRAM NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ADDON_WINE_PROGRAM})
