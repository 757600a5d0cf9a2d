# The tests of the Windows build. Unit and flow tests are Windows programs
# run under Wine (the emulator of the toolchain file); the end-to-end tests
# are a host program that drives SUBEDIT.exe and FREQGEN.exe under Wine on
# a pseudo-terminal. Tests of POSIX pieces (the terminal, errno, the
# pseudo-terminal, privilege drops, libvterm) are the POSIX build's.

# GoogleTest from the sources that Debian's googletest package ships.
set(ADDON_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${ADDON_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Sources that reach for POSIX (its headers, the pseudo-terminal, privilege
# drops, libvterm, the POSIX platform) are the POSIX build's; the rest are
# built for Windows too.
set(ADDON_POSIX_ONLY_INCLUDE
  "#include [<\"](unistd|fcntl|termios|poll|signal|dirent|pty|vterm)\\.h[>\"]|#include <sys/|#include \"(pty_session|privilege_drop|terminal_screen|vterm_screen)\\.h\"|#include \"platform/posix/")
function(addon_windows_sources out)
  set(kept)
  foreach(source ${ARGN})
    file(READ ${source} text)
    if(NOT text MATCHES "${ADDON_POSIX_ONLY_INCLUDE}")
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
list(FILTER support_sources EXCLUDE REGEX "/(pty_session|privilege_drop|terminal_screen)\\.cpp$")
add_library(test_support STATIC ${support_sources})
target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_support PUBLIC addon_common GTest::gtest PRIVATE addon_warnings)

file(GLOB unit_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/*_test.cpp)
addon_windows_sources(unit_sources ${unit_sources})
add_executable(unit_tests ${unit_sources})
target_link_libraries(unit_tests PRIVATE test_support GTest::gtest_main addon_warnings)

file(GLOB flow_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/flows/*.cpp)
addon_windows_sources(flow_sources ${flow_sources})
add_executable(flow_tests ${flow_sources})
target_link_libraries(flow_tests PRIVATE test_support subedit_flow freqgen_flow GTest::gtest_main
  addon_warnings)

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
    -DREADME=${PROJECT_SOURCE_DIR}/README.md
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

# The package's README.txt: CR LF line ends, both programs named.
add_test(NAME Windows.PackageReadme
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_BINARY_DIR}/package/README.txt
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_windows_readme.cmake)
