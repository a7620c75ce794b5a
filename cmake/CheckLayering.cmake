# Checks the layering of the libraries:
#   cmake -DSOURCE_DIR=<tree> -P CheckLayering.cmake
#
# The folders of QUIVE_LIBRARY_FOLDERS in <tree>/CMakeLists.txt are the
# libraries, in dependency order. A source file of a library may include
# the headers of its own folder and of the folders before it in the order,
# and of another folder only those that the folder's front door (the header
# whose first line calls itself one) does not list after "Private to this
# folder:". Tests and benchmarks are not checked. Each violation is printed
# as "FILE: ..."; the check fails when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -P CheckLayering.cmake")
endif()

file(READ ${SOURCE_DIR}/CMakeLists.txt top)
if(NOT top MATCHES "set\\(QUIVE_LIBRARY_FOLDERS([^)]*)\\)")
  message(FATAL_ERROR "${SOURCE_DIR}/CMakeLists.txt sets no QUIVE_LIBRARY_FOLDERS")
endif()
string(REGEX REPLACE "[ \t\r\n]+" ";" order "${CMAKE_MATCH_1}")
list(FILTER order EXCLUDE REGEX "^$")

# The libraries that exist, with their rank and private headers.
set(libraries)
set(rank 0)
foreach(folder ${order})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  list(APPEND libraries ${folder})
  string(MAKE_C_IDENTIFIER ${folder} id)
  set(rank_${id} ${rank})
  math(EXPR rank "${rank} + 1")
  set(private_${id})
  file(GLOB headers ${SOURCE_DIR}/${folder}/*.hh)
  foreach(header ${headers})
    file(READ ${header} text)
    if(NOT text MATCHES "^// The [^\n]* front door")
      continue()
    endif()
    if(text MATCHES "// Private to this folder:(([^.]|\n//)*)\\.")
      string(REGEX REPLACE "\n//" " " names "${CMAKE_MATCH_1}")
      string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${names}")
      set(private_${id} ${names})
    endif()
  endforeach()
endforeach()

# The library that a path below the tree belongs to: the longest folder
# that contains it, or nothing.
function(library_of path result)
  set(best "")
  foreach(folder ${libraries})
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" bestLength)
    if(path MATCHES "^${folder}/" AND length GREATER bestLength)
      set(best ${folder})
    endif()
  endforeach()
  set(${result} "${best}" PARENT_SCOPE)
endfunction()

set(violations 0)
foreach(folder ${libraries})
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.cc ${SOURCE_DIR}/${folder}/*.hh
       ${SOURCE_DIR}/${folder}/*.yy ${SOURCE_DIR}/${folder}/*.ll)
  foreach(source ${sources})
    library_of(${source} own)
    if(NOT own STREQUAL folder)
      continue()  # a library folder nested in this one checks it
    endif()
    string(MAKE_C_IDENTIFIER ${own} ownId)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      library_of(${header} target)
      if(target STREQUAL "" OR target STREQUAL own)
        continue()
      endif()
      string(MAKE_C_IDENTIFIER ${target} targetId)
      if(rank_${targetId} GREATER rank_${ownId})
        message("${source}: includes \"${header}\" of ${target}, which comes after ${own} in the library order")
        math(EXPR violations "${violations} + 1")
      endif()
      get_filename_component(stem ${header} NAME_WE)
      if(stem IN_LIST private_${targetId})
        message("${source}: includes \"${header}\", which the front door of ${target} names private")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH libraries nrLibraries)
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) break the layering of ${nrLibraries} libraries")
endif()
message("The includes of ${nrLibraries} libraries keep their layering.")
