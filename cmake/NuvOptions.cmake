# Compiler settings shared by every target of the project.

add_compile_options(-Wall -Wextra)

if(NUV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "NUV_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  # Everything is instrumented for coverage and checked; any sanitizer report ends the run.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
elseif(NUV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Who may use whom: cmake/Layers.txt, read once. NUV_USES_<name> lists the layers a part may
# link, NUV_QT_<name> the Qt modules; a part's sub-folders (ui/qt) add theirs to the library
# of the part.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/Layers.txt _nuvLayerLines REGEX "^[a-z]")
set(NUV_LAYERS "")
foreach(line IN LISTS _nuvLayerLines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 0 part)
  list(GET fields 2 uses)
  list(GET fields 3 qt)
  string(REPLACE "," ";" uses "${uses}")
  string(REPLACE "," ";" qt "${qt}")
  list(REMOVE_ITEM uses "-")
  list(REMOVE_ITEM qt "-")
  string(REGEX REPLACE "/.*" "" owner "${part}")
  list(APPEND NUV_LAYERS ${owner})
  list(APPEND NUV_USES_${owner} ${uses})
  list(APPEND NUV_QT_${owner} ${qt})
endforeach()
list(REMOVE_DUPLICATES NUV_LAYERS)

# The part a library belongs to: nuv_<layer>, the connection (platform), the server's libraries.
function(nuv_part_of lib out)
  set(part "")
  if(lib STREQUAL "nuv_connection")
    set(part platform)
  elseif(lib MATCHES "^nuv_server")
    set(part server)
  elseif(lib MATCHES "^nuv_(.+)$" AND CMAKE_MATCH_1 IN_LIST NUV_LAYERS)
    set(part ${CMAKE_MATCH_1})
  endif()
  set(${out} "${part}" PARENT_SCOPE)
endfunction()

# nuv_check_layer_links(name LIBS...): stops the configuration when the library name links a
# library of a part it may not use, or a Qt module its part may not use (cmake/Layers.txt).
# Libraries outside the table (tests, fakes, SQLite, ...) are not checked.
function(nuv_check_layer_links name)
  nuv_part_of(${name} part)
  if(part STREQUAL "")
    return()
  endif()
  foreach(lib ${ARGN})
    if(lib MATCHES "^Qt6::(.+)$")
      if(NOT CMAKE_MATCH_1 IN_LIST NUV_QT_${part})
        message(FATAL_ERROR "${name} links ${lib}: ${part} may use Qt ${NUV_QT_${part}} only "
                            "(cmake/Layers.txt)")
      endif()
      continue()
    endif()
    nuv_part_of(${lib} libPart)
    if(libPart STREQUAL "" OR libPart STREQUAL part)
      continue()
    endif()
    if(NOT libPart IN_LIST NUV_USES_${part})
      message(FATAL_ERROR "${name} links ${lib}: ${part} may use ${NUV_USES_${part}} only "
                          "(cmake/Layers.txt)")
    endif()
  endforeach()
endfunction()

# nuv_library(name SOURCES ... [LIBS ...] [PRIVATE_LIBS ...]): a static library of one folder,
# with the project's include roots (include/ for the host-facing headers, src/ for
# "platform/Variant.h" style includes). PRIVATE_LIBS are linked but their headers are not
# passed on (the UI layer keeps Qt Widgets to itself this way).
function(nuv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  nuv_check_layer_links(${name} ${ARG_LIBS} ${ARG_PRIVATE_LIBS})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
endfunction()
