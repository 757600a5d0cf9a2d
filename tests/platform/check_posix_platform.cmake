# Run by ctest (tests/CMakeLists.txt): the POSIX platform stays POSIX.
#  - every C-library symbol that its objects import (nm -u) is a function
#    of POSIX.1-2008 (posix_2008_functions.txt) or a name that the
#    compiler and its runtime bring in (language_runtime_symbols.txt);
#    the shims' object is left out unless its portable branches were
#    forced (SHIMS_PORTABLE), since its other branches call what the
#    system has beyond POSIX;
#  - the calls and fields that only some systems have are named nowhere
#    in its sources but in the shims (posix_compat.h and .cpp).
# Input: NM, OBJECTS (the library's objects), SOURCE_DIR (the platform's
# folder), LISTS (the two lists), SHIMS_PORTABLE.
set(allowed)
foreach(list_file ${LISTS})
  file(STRINGS ${list_file} lines)
  foreach(line ${lines})
    if(line MATCHES "^#")
      continue()
    endif()
    string(REGEX MATCHALL "[^ \t]+" names "${line}")
    list(APPEND allowed ${names})
  endforeach()
endforeach()

set(failures)
set(checked 0)
foreach(object ${OBJECTS})
  if(NOT object MATCHES "/platform/posix/")
    continue()
  endif()
  if(object MATCHES "/posix_compat\\.cpp\\.o$" AND NOT SHIMS_PORTABLE)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  execute_process(COMMAND ${NM} -u ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} -u ${object} failed")
  endif()
  string(REGEX MATCHALL "U [^\n]+" imports "${listing}")
  get_filename_component(object_name ${object} NAME)
  foreach(import ${imports})
    string(SUBSTRING "${import}" 2 -1 name)
    # Mangled C++ names, the sanitizers' entries, and libgcc's out-of-line
    # atomics of 64-bit ARM.
    if(name MATCHES "^_Z" OR name MATCHES "^__(asan|ubsan|sanitizer|lsan|aarch64)_")
      continue()
    endif()
    list(FIND allowed "${name}" found)
    if(found EQUAL -1)
      list(APPEND failures "${object_name} imports ${name}, which is not in the lists")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no object of platform/posix among OBJECTS")
endif()

file(GLOB sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(system_only "(^|[^A-Za-z0-9_])(st_mtim|st_ctim|st_atim|NSIG|SIGRTMIN|SIGRTMAX|ppoll|pipe2)([^A-Za-z0-9_]|$)|/proc/")
foreach(source ${sources})
  get_filename_component(name ${source} NAME)
  if(name MATCHES "^posix_compat\\.(h|cpp)$")
    continue()
  endif()
  # One list element a line: the characters that CMake's lists take as
  # their own (; and brackets) become blanks first.
  file(READ ${source} content)
  string(REGEX REPLACE "[][;\\]" " " content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${system_only}")
      list(APPEND failures "${name}:${number} names what only some systems have: ${line}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The POSIX platform reaches beyond POSIX.1-2008 outside its shims:\n  ${text}")
endif()
list(LENGTH sources source_count)
message(STATUS "${checked} objects import only POSIX.1-2008 functions; ${source_count} sources name no system's own call or field outside the shims")
