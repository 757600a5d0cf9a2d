# Fails when a program names a shared library it needs at run time.
# Arguments: -DREADELF=<readelf> -DPROGRAMS=<program;program...>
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
endforeach()
