# Helpers that keep each folder's CMakeLists.txt to a line or two.

set_property(GLOBAL PROPERTY VELMORA_LIBRARIES "")

# velmora_library(NAME [QT] [LIBS lib...])
# A static library of every .cpp in the calling folder. QT marks the window-side folders.
function(velmora_library name)
    cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
    # A main/ subfolder holds an executable's entry point, never library code.
    list(FILTER sources EXCLUDE REGEX "/main/[^/]*$")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC PkgConfig::CAIRO PkgConfig::PANGO PkgConfig::GLIB
                          ${ARG_LIBS})
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        target_link_libraries(${name} PUBLIC Qt6::Widgets)
    endif()
    set_property(GLOBAL APPEND PROPERTY VELMORA_LIBRARIES ${name})
endfunction()

# Links every Velmora library as one group, so calls between folders resolve in any order.
function(velmora_link_all target)
    get_property(libs GLOBAL PROPERTY VELMORA_LIBRARIES)
    list(JOIN libs "," joined)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>" Qt6::Widgets)
endfunction()

# velmora_tests(FOLDER): one GoogleTest binary of every *_test.cpp in the calling folder.
function(velmora_tests folder)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/test_support*.cpp)
    set(target ${folder}_tests)
    add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    velmora_link_all(${target})
    target_link_libraries(${target} PRIVATE GTest::gtest)
    add_test(NAME ${folder} COMMAND ${target})
    set_tests_properties(${folder} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_NO_DESKTOP_INTEGRATION=1")
endfunction()
