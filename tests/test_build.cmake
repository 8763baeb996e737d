# How the test programs compile, applied after all of this folder's test programs are defined.
# Their own sources are mostly GoogleTest macros: optimising and describing them fully costs
# a third of the build and finds nothing, so they take -O1 with line tables only (the libraries
# under test keep the build's flags; -O1 still matches the wxWidgets precompiled header).
set(_test_opts $<$<CONFIG:RelWithDebInfo,Release>:-O1> $<$<CONFIG:RelWithDebInfo,Release>:-g1>)

get_property(_test_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(t IN LISTS _test_targets)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
        continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if("window_test_support" IN_LIST libs OR "test_support" IN_LIST libs)
        target_compile_options(${t} PRIVATE ${_test_opts})
    endif()
endforeach()
