# How the test programs compile, applied after all of this folder's test programs are defined.
# Their own sources are mostly GoogleTest macros: optimising and describing them fully costs
# a third of the build and finds nothing, so they take -O1 with line tables only (the libraries
# under test keep the build's flags). The headless ones reuse one precompiled header of
# GoogleTest and GoogleMock; the window tests keep the wxWidgets one, which is the larger parse.
set(_test_opts $<$<CONFIG:RelWithDebInfo,Release>:-O1> $<$<CONFIG:RelWithDebInfo,Release>:-g1>)

add_library(penvale_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(penvale_test_pch PRIVATE GTest::gtest GTest::gmock)
target_compile_options(penvale_test_pch PRIVATE ${_test_opts})
target_precompile_headers(penvale_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <vector> <string> <memory> <map> <functional>)

get_property(_test_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(t IN LISTS _test_targets)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
        continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if("window_test_support" IN_LIST libs)
        target_compile_options(${t} PRIVATE ${_test_opts})
    elseif("test_support" IN_LIST libs)
        target_compile_options(${t} PRIVATE ${_test_opts})
        set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM penvale_test_pch)
    endif()
endforeach()
