# The .zip that cpack makes of the Windows build: SUBEDIT.exe, FREQGEN.exe
# and README.txt, whose line ends are CR LF as Notepad wants them. Its
# entries carry the times of the build; the release's .zip, which holds the
# same files stripped and dated at the commit, is made by scripts/release.sh
# from what this build installs.
file(READ ${PROJECT_SOURCE_DIR}/docs/windows/README.txt.in readme)
string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" readme "${readme}")
string(REPLACE "\r\n" "\n" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${PROJECT_BINARY_DIR}/package/README.txt "${readme}")
install(FILES ${PROJECT_BINARY_DIR}/package/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME "stormvale-addon-tools")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
