# Fails when a program names a shared library it needs at run time, or,
# given MACHINE, when it is built for another machine than that one (as
# readelf names it: AArch64, Advanced Micro Devices X86-64).
# Arguments: -DREADELF=<readelf> -DPROGRAMS=<program;program...> [-DMACHINE=<name>]
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${READELF} --dynamic ${program}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf on ${program} (status ${status}):\n${err}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${out}")
  if(needed)
    message(FATAL_ERROR "${program} needs shared libraries:\n${needed}")
  endif()
  if(DEFINED MACHINE)
    execute_process(COMMAND ${READELF} --file-header ${program} OUTPUT_VARIABLE header)
    string(REGEX MATCH "Machine:[ ]*([^\n]*)" _ "${header}")
    if(NOT CMAKE_MATCH_1 STREQUAL MACHINE)
      message(FATAL_ERROR "${program} is built for \"${CMAKE_MATCH_1}\", not ${MACHINE}")
    endif()
  endif()
endforeach()
