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

set(WINDOWS_SUPPORT_SOURCES
  support/counting_file_calls.cpp
  support/data_files.cpp
  support/memory_terminal.cpp
  support/temp_dir.cpp
  support/utf8_text.cpp
)
add_library(test_support STATIC ${WINDOWS_SUPPORT_SOURCES})
target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_support PUBLIC addon_common GTest::gtest PRIVATE addon_warnings)

file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
list(FILTER UNIT_TEST_SOURCES EXCLUDE REGEX
  "/(errno_errors|posix_terminal|key_decoder|renderer|file_table|program_end)_test\\.cpp$")
add_executable(unit_tests ${UNIT_TEST_SOURCES})
target_link_libraries(unit_tests PRIVATE test_support GTest::gtest_main addon_warnings)

file(GLOB FLOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/flows/*.cpp)
list(FILTER FLOW_TEST_SOURCES EXCLUDE REGEX "/(fault_flow|read_only_flow)_test\\.cpp$")
add_executable(flow_tests ${FLOW_TEST_SOURCES})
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
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_windows_imports.cmake)
