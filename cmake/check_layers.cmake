# Fails when a source file includes a header from a folder its layer may not use
# (cmake/layers.cmake), or when an engine file includes a Qt header.
#
#   cmake -DROOT=<tree> -P cmake/check_layers.cmake
#
# ROOT is the tree to check: the source tree, or a small tree planted by the layer test.
# Each offending include is named with its file; the script ends with an error if any is found.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

if(NOT ROOT)
    message(FATAL_ERROR "check_layers: give the tree to check as -DROOT=<folder>")
endif()

set(VELMORA_LAYERED_FOLDERS platform res base canvas ${VELMORA_ENGINE_FOLDERS}
    ${VELMORA_WINDOW_FOLDERS} spare)

set(violations 0)
foreach(folder IN LISTS VELMORA_LAYERED_FOLDERS)
    if(NOT IS_DIRECTORY ${ROOT}/${folder})
        continue()
    endif()
    set(allowed ${folder} ${VELMORA_USES_${folder}})
    set(qt_free FALSE)
    if(NOT folder IN_LIST VELMORA_WINDOW_FOLDERS AND NOT folder STREQUAL "spare")
        set(qt_free TRUE)
    endif()

    file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" header "${line}")
            if(header MATCHES "^\"([a-z_]+)/")
                set(used ${CMAKE_MATCH_1})
                if(used IN_LIST VELMORA_LAYERED_FOLDERS AND NOT used IN_LIST allowed)
                    message("${source}: includes ${header}, but ${folder}/ may not use ${used}/")
                    math(EXPR violations "${violations} + 1")
                endif()
            elseif(qt_free AND header MATCHES "^<Q")
                message("${source}: includes ${header}, but ${folder}/ stays free of Qt")
                math(EXPR violations "${violations} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations GREATER 0)
    message(FATAL_ERROR "${violations} include(s) cross the layers the wrong way")
endif()
message("layers: every include goes downward")
