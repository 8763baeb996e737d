# The program's commands in a real main window with documents, palettes and tool windows. Their
# X server runs openbox, since activation, focus and popup menus need a window manager.
file(GLOB _workspace_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui_commands/window/workspace/*.cpp)
add_executable(ui_commands_workspace_tests ${_workspace_srcs})
target_link_libraries(ui_commands_workspace_tests PRIVATE window_test_support ui_commands brenwick)
penvale_use_wx(ui_commands_workspace_tests)
penvale_window_tests(ui_commands_workspace ui_commands_workspace_tests ${_workspace_srcs})
