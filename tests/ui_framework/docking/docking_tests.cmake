# The docking drag's window tests need a window manager (activation order, stacking, moving
# top-level windows), as every window-test program has.
file(GLOB _docking_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui_framework/docking/*.cpp)
add_executable(ui_framework_docking_tests ${_docking_srcs})
target_link_libraries(ui_framework_docking_tests PRIVATE window_test_support ui_framework)
penvale_use_wx(ui_framework_docking_tests)
penvale_window_tests(ui_framework_docking ui_framework_docking_tests ${_docking_srcs})
