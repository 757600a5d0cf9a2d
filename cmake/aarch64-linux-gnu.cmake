# Cross-building the Linux programs for 64-bit ARM on Debian (the
# g++-aarch64-linux-gnu package). Programs built here run under QEMU's
# user-mode emulator (the qemu-user package) for the tests, which finds
# the target's shared libraries, for the test programs that load them, in
# the cross compiler's folder.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ADDON_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ADDON_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ADDON_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${ADDON_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run the built programs through the emulator.
find_program(ADDON_QEMU_PROGRAM NAMES qemu-${CMAKE_SYSTEM_PROCESSOR} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ADDON_QEMU_PROGRAM} -L /usr/${ADDON_CROSS_TRIPLE})
