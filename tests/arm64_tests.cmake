# The tests of the ARM64 build. The unit and flow tests (made in
# CMakeLists.txt, less the sources that need libvterm) are ARM64 programs
# run under QEMU (the emulator of the toolchain file); the end-to-end tests
# are a host program that starts SUBEDIT and FREQGEN under QEMU on a
# pseudo-terminal and reads their screens through the host's libvterm.

foreach(program unit_tests flow_tests)
  add_test(NAME Arm64.${program} COMMAND ${program})
endforeach()

# The programs are ARM64 programs that load no shared library: a copy runs
# on an ARM64 Linux whatever its C library.
find_program(READELF_PROGRAM NAMES ${ADDON_CROSS_TRIPLE}-readelf readelf REQUIRED)
add_test(NAME Arm64.ProgramsStaticForAarch64
  COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF_PROGRAM} -DMACHINE=AArch64
    "-DPROGRAMS=$<TARGET_FILE:SUBEDIT>;$<TARGET_FILE:FREQGEN>"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_no_shared_libraries.cmake)

# The launchers the end-to-end tests start in place of the programs: each
# replaces itself with the emulator running its program, so that the
# process the tests watch and signal is the one that runs the program. The
# emulator is started through a link named after the program, which gives
# the process the program's name, as the tests look it up by.
foreach(program SUBEDIT FREQGEN)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/arm64_e2e/emulator)
  file(CREATE_LINK ${ADDON_QEMU_PROGRAM} ${CMAKE_BINARY_DIR}/arm64_e2e/emulator/${program} SYMBOLIC)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/arm64_e2e/launch/${program}
    CONTENT "#!/bin/sh\nexec '${CMAKE_BINARY_DIR}/arm64_e2e/emulator/${program}' \
'$<TARGET_FILE:${program}>' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
endforeach()

# The end-to-end tests: a host project of their own, built with the host's
# compiler once the programs are built.
include(ExternalProject)
ExternalProject_Add(arm64_e2e
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/arm64
  BINARY_DIR ${CMAKE_BINARY_DIR}/arm64_e2e/build
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    -DSUBEDIT_PATH=${CMAKE_BINARY_DIR}/arm64_e2e/launch/SUBEDIT
    -DFREQGEN_PATH=${CMAKE_BINARY_DIR}/arm64_e2e/launch/FREQGEN
    -DADDON_VERSION=${PROJECT_VERSION}
    -DCMAKE_TOOLCHAIN_FILE=  # the host's compiler, whatever the environment names
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS SUBEDIT FREQGEN)
# The scenarios by suite. Left out: the run with few descriptors allowed
# (the emulator's own descriptors count against the limit) and the ending
# signals (the emulator keeps real-time signals of its own and handles a
# signal during a blocked write its own way).
foreach(suite CommandLine SubeditOnTerminal FreqgenOnTerminal TerminalKinds NonUtf8Locale
    WindowOf80By24 WindowTooSmall KeypadMode BytesThatAreNoCharacters
    EscapeSequencesThatMeanNothing HugePaste KeysATerminalWouldActOn TypedInOneBurst
    AltEnterAtTheMenu LoneEscInTheCountEntry NoKeyAtTheLevelMenu SplitSequenceInTheCountEntry
    OnlyInputRedirected OnlyOutputRedirected EndlessInput SharedRedirectedInput
    CrowdedFolder DataFileIsADirectory DataFileNoRegularFile JobControlShellStart)
  add_test(NAME Arm64.${suite}
    COMMAND ${CMAKE_BINARY_DIR}/arm64_e2e/build/arm64_e2e_tests "--gtest_filter=*${suite}.*:*${suite}/*")
  # A suite name that matches nothing fails instead of passing empty.
  set_tests_properties(Arm64.${suite} PROPERTIES TIMEOUT 300
    FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from")
endforeach()
