cmake_minimum_required(VERSION 3.25)

# Checks that every include of our own code points down the layers, and that the Qt-free layers
# include no Qt header. Run as a test; with -DGRAPH=ON it also prints how many includes run from
# each layer to each other one.
#
#   cmake -DSOURCE_DIR=. [-DGRAPH=ON] -P cmake/CheckLayers.cmake

# The layers from the bottom up, and the layers each may include besides itself. A folder
# belongs to the longest layer path that starts it.
set(layers
    base
    editor/model
    editor/geometry
    editor/document
    editor/render
    editor/tools
    editor/canvas
    host/channel
    editor/ui
    host
    apps)
set(uses_base "")
set(uses_editor/model base)
set(uses_editor/geometry editor/model base)
set(uses_editor/document editor/geometry editor/model base)
set(uses_editor/render editor/geometry editor/model base)
set(uses_editor/tools editor/document editor/geometry editor/model base)
set(uses_editor/canvas editor/tools editor/render editor/document editor/geometry editor/model base)
set(uses_host/channel base)
set(uses_editor/ui editor/canvas editor/tools editor/render editor/document editor/geometry
    editor/model base host/channel)
set(uses_host host/channel base)
set(uses_apps ${layers})
# Layers that build without Qt, so they also run under the sanitizers.
set(qt_free base editor/model editor/geometry editor/document editor/tools)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Pass -DSOURCE_DIR=<the source tree>")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

function(layer_of path out)
  set(found "")
  set(length 0)
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}/" size)
    string(SUBSTRING "${path}" 0 ${size} head)
    if(head STREQUAL "${layer}/" AND size GREATER length)
      set(found ${layer})
      set(length ${size})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(problems "")
set(edges "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    layer_of(${file} own)
    if(NOT own STREQUAL layer)
      continue() # a file of a nested layer, checked with that one
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target ${CMAKE_MATCH_1})
        layer_of(${target} theirs)
        if(theirs STREQUAL "")
          continue() # generated files and headers beside the file
        endif()
        if(NOT theirs STREQUAL own)
          list(APPEND edges "${own} -> ${theirs}")
          if(NOT theirs IN_LIST uses_${own})
            list(APPEND problems "${file} (${own}) includes ${target} (${theirs})")
          endif()
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]+|QCoro[^>]*)")
        if(own IN_LIST qt_free)
          list(APPEND problems "${file} (${own}, Qt-free) includes <${CMAKE_MATCH_1}>")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(GRAPH)
  list(SORT edges)
  set(previous "")
  set(count 0)
  foreach(edge IN LISTS edges ITEMS "")
    if(edge STREQUAL previous)
      math(EXPR count "${count} + 1")
    else()
      if(NOT previous STREQUAL "")
        message("${previous}  (${count})")
      endif()
      set(previous "${edge}")
      set(count 1)
    endif()
  endforeach()
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that run against the layers:\n  ${text}")
endif()
