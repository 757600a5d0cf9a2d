# Installs the build into a fresh prefix and checks that both programs and
# both manual pages are where users and `man` look for them, and the
# user's documents where a distribution keeps them.
# Arguments: -DBUILD_DIR=<build folder> -DPREFIX=<empty folder to install into>
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${err}")
endif()
set(doc share/doc/stormvale-addon-tools)
foreach(file bin/SUBEDIT bin/FREQGEN share/man/man1/SUBEDIT.1 share/man/man1/FREQGEN.1
    ${doc}/README ${doc}/CHANGELOG.md ${doc}/LICENSE)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program SUBEDIT FREQGEN)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^${program} [0-9]+\\.[0-9]+")
    message(FATAL_ERROR "installed ${program} --version gave (${status}) '${out}'")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
