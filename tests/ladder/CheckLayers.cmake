# Fails when a file under ladder/ includes a header of a higher floor. The floors, lowest first:
#   env < model < project < comm   (varn_core)
#   editor < views < app           (the libraries and the program above it)
# A file may include its own floor and those below it. The one exception is env/Environment.h,
# the system's one record, which holds the project list and the port.
#
# Run: cmake -DLADDER_DIR=<source>/ladder -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT LADDER_DIR OR NOT IS_DIRECTORY "${LADDER_DIR}")
  message(FATAL_ERROR "LADDER_DIR must name the ladder/ source folder")
endif()

set(floors env model project comm editor views app)
set(exceptions env/Environment.h)

file(GLOB_RECURSE sources RELATIVE "${LADDER_DIR}" "${LADDER_DIR}/*.h" "${LADDER_DIR}/*.cpp")
list(SORT sources)
set(checked 0)
set(faults "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" floor "${source}")
  list(FIND floors "${floor}" rank)
  if(rank EQUAL -1 OR source IN_LIST exceptions)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${LADDER_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" path "${line}")
    # The folder the header stands in, however the path is written: "model/X.h",
    # "ladder/model/X.h" or "../model/X.h".
    string(REGEX REPLACE "^(\\./|\\.\\./)+" "" path "${path}")
    string(REGEX REPLACE "^ladder/" "" path "${path}")
    string(REGEX MATCH "^[^/]+/" target "${path}")
    string(REGEX REPLACE "/$" "" target "${target}")
    list(FIND floors "${target}" targetRank)
    if(targetRank GREATER rank)
      string(APPEND faults "\n  ladder/${source} includes ${path}: ${floor} stands below ${target}")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source found under ${LADDER_DIR}")
endif()
if(faults)
  list(JOIN floors " < " order)
  message(FATAL_ERROR "includes that run up the floors (${order}):${faults}\n"
                      "Move the shared header down to the lowest floor that uses it.")
endif()
message(STATUS "${checked} files of ladder/ include only their own floor and those below")
