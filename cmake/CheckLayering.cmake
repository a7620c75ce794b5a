# Checks the layering of the libraries:
#   cmake -DSOURCE_DIR=<tree> -P CheckLayering.cmake
#
# The folders of QUIVE_LIBRARY_FOLDERS in <tree>/CMakeLists.txt that exist
# are the libraries, in dependency order; each folder's CMakeLists.txt
# names its library with quive_library(<name> [DEPENDS ...] [SUBFOLDERS
# ...]). A header belongs to the library of the longest library folder
# that contains it, so the headers of a library's subfolders are its own.
#
# A source file of a library may include the headers of its own folder and
# of the folders before it in the order, and of another folder only those
# that the folder's front door (the header whose first line calls itself
# one) does not list after "Private to this folder:". The libraries of the
# tree that a library's DEPENDS names are exactly those before it whose
# headers its sources include (entries such as quive::gmp, which name no
# library of the tree, are not compared). Every library has a front door.
# Tests and benchmarks are not checked. Each fault is printed as
# "FILE: ..."; the check fails when there is one.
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

set(includeFaults 0)
set(dependsFaults 0)
set(doorFaults 0)

# The libraries that exist, with their rank, name, DEPENDS and private
# headers.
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

  # The call of quive_library, comments dropped and split into words.
  set(name_${id} "")
  set(depends_${id})
  set(listFile ${SOURCE_DIR}/${folder}/CMakeLists.txt)
  set(call "")
  if(EXISTS ${listFile})
    file(READ ${listFile} text)
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    if(text MATCHES "quive_library\\(([^)]*)\\)")
      string(REGEX REPLACE "[ \t\r\n]+" ";" call "${CMAKE_MATCH_1}")
      list(FILTER call EXCLUDE REGEX "^$")
    endif()
  endif()
  if(call STREQUAL "")
    message("${folder}/CMakeLists.txt: names no library with quive_library(...)")
    math(EXPR dependsFaults "${dependsFaults} + 1")
  else()
    list(POP_FRONT call libraryName)
    set(name_${id} ${libraryName})
    set(folder_of_${libraryName} ${folder})
    set(inDepends FALSE)
    foreach(word ${call})
      if(word STREQUAL "DEPENDS")
        set(inDepends TRUE)
      elseif(word STREQUAL "SUBFOLDERS")
        set(inDepends FALSE)
      elseif(inDepends)
        list(APPEND depends_${id} ${word})
      endif()
    endforeach()
  endif()

  set(private_${id})
  set(hasDoor FALSE)
  file(GLOB headers ${SOURCE_DIR}/${folder}/*.hh)
  foreach(header ${headers})
    file(READ ${header} text)
    if(NOT text MATCHES "^// The [^\n]* front door")
      continue()
    endif()
    set(hasDoor TRUE)
    if(text MATCHES "// Private to this folder:(([^.]|\n//)*)\\.")
      string(REGEX REPLACE "\n//" " " names "${CMAKE_MATCH_1}")
      string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${names}")
      set(private_${id} ${names})
    endif()
  endforeach()
  if(NOT hasDoor)
    message("${folder}: has no front door (a header of the folder whose first line calls it the library's front door)")
    math(EXPR doorFaults "${doorFaults} + 1")
  endif()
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

foreach(folder ${libraries})
  string(MAKE_C_IDENTIFIER ${folder} ownId)
  # The libraries before this one whose headers it includes, each with
  # the first source that does.
  set(used)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.cc ${SOURCE_DIR}/${folder}/*.hh
       ${SOURCE_DIR}/${folder}/*.yy ${SOURCE_DIR}/${folder}/*.ll)
  list(SORT sources)
  foreach(source ${sources})
    library_of(${source} own)
    if(NOT own STREQUAL folder)
      continue()  # a library folder nested in this one checks it
    endif()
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
        math(EXPR includeFaults "${includeFaults} + 1")
      elseif(NOT target IN_LIST used)
        list(APPEND used ${target})
        set(firstUser_${targetId} ${source})
      endif()
      get_filename_component(stem ${header} NAME_WE)
      if(stem IN_LIST private_${targetId})
        message("${source}: includes \"${header}\", which the front door of ${target} names private")
        math(EXPR includeFaults "${includeFaults} + 1")
      endif()
    endforeach()
  endforeach()

  if(name_${ownId} STREQUAL "")
    continue()  # reported above
  endif()
  set(listFile ${folder}/CMakeLists.txt)
  foreach(target ${used})
    string(MAKE_C_IDENTIFIER ${target} targetId)
    if(name_${targetId} STREQUAL "" OR name_${targetId} IN_LIST depends_${ownId})
      continue()
    endif()
    message("${listFile}: the DEPENDS of ${name_${ownId}} do not name ${name_${targetId}}, "
            "whose headers ${firstUser_${targetId}} includes")
    math(EXPR dependsFaults "${dependsFaults} + 1")
  endforeach()
  foreach(dependency ${depends_${ownId}})
    if(NOT DEFINED folder_of_${dependency})
      continue()  # no library of the tree
    endif()
    if(NOT folder_of_${dependency} IN_LIST used)
      message("${listFile}: the DEPENDS of ${name_${ownId}} name ${dependency}, "
              "whose headers no source of ${folder} includes")
      math(EXPR dependsFaults "${dependsFaults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH libraries nrLibraries)
if(includeFaults GREATER 0 OR dependsFaults GREATER 0 OR doorFaults GREATER 0)
  # The counts on one line of their own, which a fatal error would wrap.
  message("${includeFaults} include(s) break the layering of ${nrLibraries} libraries, "
          "${dependsFaults} DEPENDS entry(ies) disagree with the includes, "
          "${doorFaults} library(ies) have no front door")
  message(FATAL_ERROR "The layering check failed.")
endif()
message("The includes of ${nrLibraries} libraries keep their layering, their DEPENDS name the libraries they "
        "include and each has a front door.")
