# Trial set-up programs: `quenby`'s own start and core with another configuration text in place of
# the product's (programs/trial_configuration.cpp). They are built beside `quenby` and its package
# runner, which a set-up program finds beside itself, and the tests start them as users start it.
foreach(trial "silent;1" "restart;2" "launch;3")
    list(GET trial 0 name)
    list(GET trial 1 number)
    add_executable(quenby_${name} ${CMAKE_SOURCE_DIR}/installer/main.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/installer/programs/trial_configuration.cpp)
    target_compile_definitions(quenby_${name} PRIVATE TRIAL_RUN=${number})
    # The product package's sum, which the product's configuration names too.
    target_include_directories(quenby_${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/installer/generated)
    add_dependencies(quenby_${name} quenby_configuration)
    target_link_libraries(quenby_${name} PRIVATE quenby_setup)
    penvale_use_wx(quenby_${name})
    add_dependencies(quenby_${name} msiexec)
    quenby_carry_cabinet(quenby_${name})
    if(TARGET installer_window_tests)
        add_dependencies(installer_window_tests quenby_${name})
    endif()
endforeach()
# The in-process tests of the set-up run with the product's cabinet, which their program carries
# as the set-up program does.
if(TARGET installer_window_tests)
    quenby_carry_cabinet(installer_window_tests)
endif()
