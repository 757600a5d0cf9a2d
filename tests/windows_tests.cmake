# The tests of the Windows build. The unit and flow tests (made in
# CMakeLists.txt, less the POSIX-only sources listed there) are Windows
# programs run under Wine (the emulator of the toolchain file); the
# end-to-end tests are a host program that drives SUBEDIT.exe and
# FREQGEN.exe under Wine on a pseudo-terminal.

# One Wine prefix for the build's tests, made once before them: the first
# start in a new prefix takes seconds.
set(ADDON_WINE_ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all")
get_filename_component(wine_dir ${ADDON_WINE_PROGRAM} DIRECTORY)
find_program(ADDON_WINEBOOT_PROGRAM wineboot HINTS ${wine_dir} REQUIRED)
add_test(NAME Wine.Prefix COMMAND ${ADDON_WINEBOOT_PROGRAM} --init)
set_tests_properties(Wine.Prefix PROPERTIES FIXTURES_SETUP wine_prefix
  ENVIRONMENT "${ADDON_WINE_ENVIRONMENT}")

foreach(program unit_tests flow_tests)
  add_test(NAME Windows.${program} COMMAND ${program})
  set_tests_properties(Windows.${program} PROPERTIES FIXTURES_REQUIRED wine_prefix
    ENVIRONMENT "${ADDON_WINE_ENVIRONMENT}")
endforeach()

# What the programs import: only DLLs that every Windows has.
find_program(ADDON_OBJDUMP NAMES ${ADDON_MINGW_TRIPLE}-objdump objdump REQUIRED)
add_test(NAME Windows.ImportsOnlySystemDlls
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${ADDON_OBJDUMP}
    "-DPROGRAMS=$<TARGET_FILE:SUBEDIT>;$<TARGET_FILE:FREQGEN>"
    -DREADME=${PROJECT_BINARY_DIR}/package/README.txt
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_windows_imports.cmake)

# A Windows program that holds a file open without sharing it, as the game
# may hold TPN.fil.
add_executable(hold_file windows/hold_file_main.cpp)

# The end-to-end tests: a host project of their own, built with the host's
# compiler once the programs are built.
include(ExternalProject)
ExternalProject_Add(wine_e2e
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/wine
  BINARY_DIR ${CMAKE_BINARY_DIR}/wine_e2e
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    -DSUBEDIT_EXE=$<TARGET_FILE:SUBEDIT> -DFREQGEN_EXE=$<TARGET_FILE:FREQGEN>
    -DHOLD_FILE_EXE=$<TARGET_FILE:hold_file>
    -DWINE_PROGRAM=${ADDON_WINE_PROGRAM} -DWINE_PREFIX=${CMAKE_BINARY_DIR}/wineprefix
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS SUBEDIT FREQGEN hold_file)
foreach(suite WineSubedit WineFreqgen WineFiles WineCommandLine WineWaiting)
  add_test(NAME Wine.${suite}
    COMMAND ${CMAKE_BINARY_DIR}/wine_e2e/wine_e2e_tests --gtest_filter=${suite}.*)
  set_tests_properties(Wine.${suite} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 300
    ENVIRONMENT "${ADDON_WINE_ENVIRONMENT}")
endforeach()

# The package's documents: the user's guide for Windows, the changelog and
# the licence, in CR LF.
add_test(NAME Windows.PackageReadme
  COMMAND ${CMAKE_COMMAND} -DGUIDE=${PROJECT_BINARY_DIR}/package/README.txt -DCRLF=ON
    "-DNAMES=${ADDON_GUIDE_NAMES};SUBEDIT.exe;FREQGEN.exe;CHANGELOG.txt;LICENSE.txt;/?;Press any key to close this window.;certutil -hashfile"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_user_guide.cmake)
foreach(document CHANGELOG LICENSE)
  add_test(NAME Windows.Package${document}
    COMMAND ${CMAKE_COMMAND} -DGUIDE=${PROJECT_BINARY_DIR}/package/${document}.txt -DCRLF=ON
      -DTEXT_ONLY=ON -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_user_guide.cmake)
endforeach()
