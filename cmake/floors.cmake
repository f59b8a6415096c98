# The floors of src/ for the linker: one static library per folder, linked
# only to libraries of lower floors, and a link check per library.

# Reads the floor table (lines "<floor> <folder>...", as in
# scripts/check-layers): VOQ_FLOOR_<folder> is a folder's floor, VOQ_FOLDERS
# every folder from the bottom up.
macro(voq_read_floors table)
  file(STRINGS ${table} voq_floor_lines REGEX "^ *[0-9]+ +[a-z][a-z ]*$")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  set(VOQ_FOLDERS)
  foreach(voq_line ${voq_floor_lines})
    string(REGEX MATCH "^ *([0-9]+) +(.*)$" voq_unused "${voq_line}")
    set(voq_floor ${CMAKE_MATCH_1})
    separate_arguments(voq_folders UNIX_COMMAND "${CMAKE_MATCH_2}")
    foreach(voq_folder ${voq_folders})
      set(VOQ_FLOOR_${voq_folder} ${voq_floor})
      list(APPEND VOQ_FOLDERS ${voq_folder})
    endforeach()
  endforeach()
  if(NOT VOQ_FOLDERS)
    message(FATAL_ERROR "no floors found in ${table}")
  endif()
endmacro()

set(VOQ_LINK_CHECK_MAIN ${CMAKE_BINARY_DIR}/link_check_main.cpp)
file(CONFIGURE OUTPUT ${VOQ_LINK_CHECK_MAIN} CONTENT "int main() { return 0; }\n")

# The library of one src/ folder, voq_<folder>: every .cpp of the folder but
# the mains named after EXCLUDE (globbed, so that a new file needs no entry),
# linked to the libraries of the folders named after DEPENDS, which must lie
# on lower floors, and to the outside libraries after LIBS. Its link check,
# built with the tests, links the whole library with those alone: a call up
# the floors is an undefined reference there. Hooks set by frame/ are the way
# up and link.
function(voq_folder_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;EXCLUDE;LIBS")
  if(NOT DEFINED VOQ_FLOOR_${folder})
    message(FATAL_ERROR "src/${folder} has no floor")
  endif()
  set(target voq_${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(name ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endforeach()
  add_library(${target} STATIC ${sources})
  foreach(dep ${arg_DEPENDS})
    if(NOT DEFINED VOQ_FLOOR_${dep} OR NOT VOQ_FLOOR_${dep} LESS VOQ_FLOOR_${folder})
      message(FATAL_ERROR "voq_${folder} (floor ${VOQ_FLOOR_${folder}}) cannot link voq_${dep} "
                          "(floor ${VOQ_FLOOR_${dep}}): only lower floors")
    endif()
    target_link_libraries(${target} PUBLIC voq_${dep})
  endforeach()
  target_link_libraries(${target} PUBLIC ${arg_LIBS})
  if(BUILD_TESTING)
    add_executable(link_check_${folder} ${VOQ_LINK_CHECK_MAIN})
    target_link_libraries(link_check_${folder} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    set_target_properties(link_check_${folder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_check)
  endif()
endfunction()
