# The .zip that cpack makes of the Windows build: SUBEDIT.exe, FREQGEN.exe
# and the user's documents README.txt, CHANGELOG.txt and LICENSE.txt, whose
# line ends are CR LF as Notepad wants them. Its entries carry the times of
# the build; the release's .zip, which holds the same files stripped and
# dated at the commit, is made by scripts/release.sh from what this build
# installs.
include(${CMAKE_CURRENT_LIST_DIR}/user_documents.cmake)
set(package_documents ${PROJECT_BINARY_DIR}/package/README.txt
  ${PROJECT_BINARY_DIR}/package/CHANGELOG.txt ${PROJECT_BINARY_DIR}/package/LICENSE.txt)
addon_user_guide(windows ${PROJECT_BINARY_DIR}/package/README.txt)
addon_windows_text(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_BINARY_DIR}/package/CHANGELOG.txt)
addon_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/package/LICENSE.txt)
install(FILES ${package_documents} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME "stormvale-addon-tools")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
