# The documents a user's download carries, made from the project's one
# source of each so that the Linux and the Windows download cannot tell
# different stories: the user's guide (docs/user-guide.txt.in), the
# changelog and the licence.
#
# The guide's source holds both platforms' text. A line "@LINUX@" or
# "@WINDOWS@" starts text for that platform only, "@BOTH@" text for both;
# the marker lines themselves are left out. A line of only "=" or "-"
# under a heading is made as long as the heading, whatever length the
# version gives it. Windows' copies end their lines in CR LF, as Notepad
# wants them.

# Writes the guide for `platform` (linux or windows) to `output`.
function(addon_user_guide platform output)
  file(READ ${PROJECT_SOURCE_DIR}/docs/user-guide.txt.in text)
  string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" text "${text}")
  # List separators and brackets would change how the lines split.
  string(REPLACE ";" "@SEMICOLON@" text "${text}")
  string(REPLACE "[" "@OPEN@" text "${text}")
  string(REPLACE "]" "@CLOSE@" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  string(TOUPPER "@${platform}@" mine)
  set(keep ON)
  set(previous "")
  set(out "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^@(LINUX|WINDOWS|BOTH)@$")
      if(line STREQUAL "@BOTH@" OR line STREQUAL mine)
        set(keep ON)
      else()
        set(keep OFF)
      endif()
      continue()
    endif()
    if(NOT keep)
      continue()
    endif()
    if(line MATCHES "^(=+|-+)$" AND NOT previous STREQUAL "")
      string(SUBSTRING "${line}" 0 1 mark)
      string(LENGTH "${previous}" width)
      string(REPEAT "${mark}" ${width} line)
    endif()
    string(APPEND out "${line}\n")
    set(previous "${line}")
  endforeach()
  string(REPLACE "@SEMICOLON@" ";" out "${out}")
  string(REPLACE "@OPEN@" "[" out "${out}")
  string(REPLACE "@CLOSE@" "]" out "${out}")
  if(platform STREQUAL "windows")
    string(REPLACE "\n" "\r\n" out "${out}")
  endif()
  file(WRITE ${output} "${out}")
endfunction()

# Copies a text file of the project to `output`, its lines ending in CR LF.
function(addon_windows_text source output)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${output} "${text}")
endfunction()
