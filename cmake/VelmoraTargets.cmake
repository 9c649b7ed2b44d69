# Helpers that keep each folder's CMakeLists.txt to a line or two.

include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# The library of a folder in a link line; empty for a folder that has no code yet.
function(velmora_target_of folder out)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
        set(${out} velmora_${folder} PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# Headers nearly every window-side source and test parses: compiled once per target.
set(VELMORA_PCH_STD <algorithm> <cmath> <cstdint> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <string> <vector>)
set(VELMORA_PCH_QT <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
    <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPushButton>
    <QVBoxLayout> <QWidget>)
# The project's own headers most sources include; all lie below every folder that takes them.
set(VELMORA_PCH_PROJECT <base/settings/profile.h> <document/ImageDoc.h> <image/DibImage.h>
    <res/command_ids.h>)

# velmora_batches(TARGET [name...]): compiles the target's sources in unity batches, except
# the files of the given names, whose file-local names clash with another file's
# (scripts/unity_clashes.py lists them). A modest batch size keeps the parallel steps many and
# the rebuild after an edit short.
function(velmora_batches target)
    if(NOT VELMORA_UNITY)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH_SIZE})
    # GCC flags a class with a base in an anonymous namespace when it stands in an included
    # file, as every source of a batch does; each source is still a unit of its own there.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # A batch size of 0 puts every source in one batch: the clash check, which names the files
    # anew.
    if(VELMORA_UNITY_BATCH_SIZE EQUAL 0)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(name IN LISTS ARGN)
        set(found FALSE)
        foreach(source IN LISTS sources)
            get_filename_component(source_name ${source} NAME)
            if(source_name STREQUAL name)
                set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
                set(found TRUE)
            endif()
        endforeach()
        if(NOT found)
            message(WARNING "${target}: no source named ${name} to keep out of the batches")
        endif()
    endforeach()
endfunction()

# velmora_library(NAME [QT] [LIBS lib...] [SEPARATE file...])
# A static library of every .cpp in the calling folder, linked to the layers below it
# (cmake/layers.cmake). QT marks the window-side folders. SEPARATE names the files kept out
# of the unity batches.
function(velmora_library name)
    cmake_parse_arguments(ARG "QT" "" "LIBS;SEPARATE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
    # A main/ subfolder holds an executable's entry point, never library code.
    list(FILTER sources EXCLUDE REGEX "/main/[^/]*$")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC PkgConfig::CAIRO PkgConfig::PANGO PkgConfig::GLIB
                          ${ARG_LIBS})

    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(DEFINED VELMORA_LINKS_${folder})
        set(uses ${VELMORA_LINKS_${folder}})
    else()
        set(uses ${VELMORA_USES_${folder}})
    endif()
    foreach(used IN LISTS uses)
        velmora_target_of(${used} target)
        if(target)
            target_link_libraries(${name} PUBLIC ${target})
        endif()
    endforeach()
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        target_link_libraries(${name} PUBLIC Qt6::Widgets)
        target_precompile_headers(${name} PRIVATE ${VELMORA_PCH_STD} ${VELMORA_PCH_QT}
                                  ${VELMORA_PCH_PROJECT})
    endif()
    velmora_batches(${name} ${ARG_SEPARATE})
endfunction()

# The folders whose tests never reach a file format.
set(VELMORA_BELOW_IMAGE_FOLDERS platform res base canvas pixel)

# velmora_tests(FOLDER [LIBS lib...] [SEPARATE file...]): one GoogleTest binary of every
# *_test.cpp in the calling folder, linked to the folder's library and to those its tests use
# beyond it. SEPARATE names the files kept out of the unity batches.
function(velmora_tests folder)
    cmake_parse_arguments(ARG "" "" "LIBS;SEPARATE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/test_support*.cpp)
    set(target ${folder}_tests)
    add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    velmora_target_of(${folder} library)
    target_link_libraries(${target} PRIVATE ${library} ${ARG_LIBS} GTest::gtest)
    # From the image up, tests open and save files through the formats, which the program
    # registers at start-up (formats/BuiltInImageFormats.h); the test main does the same.
    if(NOT folder IN_LIST VELMORA_BELOW_IMAGE_FOLDERS)
        target_compile_definitions(${target} PRIVATE VELMORA_TEST_FORMATS)
    endif()
    # The levels above the document register with the ones below at start-up; the binary
    # does as the program does, through the highest level it links (tests/test_main.cpp).
    if(folder STREQUAL "tools")
        set(registration tools/tool_level_registration.h RegisterToolLevel)
    elseif(folder STREQUAL "adjust")
        set(registration adjust/adjust_level_registration.h RegisterAdjustLevel)
    elseif(folder STREQUAL "effects" OR folder STREQUAL "spare"
           OR folder IN_LIST VELMORA_WINDOW_FOLDERS)
        set(registration effects/effect_level_registration.h RegisterEffectLevel)
    else()
        set(registration "")
    endif()
    if(registration)
        list(GET registration 0 header)
        list(GET registration 1 function)
        target_compile_definitions(${target} PRIVATE VELMORA_LEVEL_REGISTRATION_HEADER="${header}"
                                   VELMORA_LEVEL_REGISTRATION=${function})
    endif()
    # The window side's tests take the Qt headers too; the project's headers go to the engine's
    # and the window side's tests only, as the layers below the engine never include them.
    set(headers <gtest/gtest.h> ${VELMORA_PCH_STD})
    if(folder IN_LIST VELMORA_WINDOW_FOLDERS OR folder STREQUAL "spare")
        list(APPEND headers ${VELMORA_PCH_QT} ${VELMORA_PCH_PROJECT})
    elseif(folder IN_LIST VELMORA_ENGINE_FOLDERS)
        list(APPEND headers ${VELMORA_PCH_PROJECT})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    velmora_batches(${target} ${ARG_SEPARATE})
    add_test(NAME ${folder} COMMAND ${target})
    set_tests_properties(${folder} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_NO_DESKTOP_INTEGRATION=1")
endfunction()
