# Two more test programs of the framework.
set(_fw ${CMAKE_CURRENT_SOURCE_DIR}/ui_framework)

# The layout model's tests: headless, and they link no GUI library (only wxWidgets' base and XML
# libraries through the model), so they run anywhere.
file(GLOB _model_srcs CONFIGURE_DEPENDS ${_fw}/model/*.cpp)
add_executable(ui_layout_model_tests ${_model_srcs})
target_link_libraries(ui_layout_model_tests PRIVATE test_support ui_layout_model)
add_test(NAME ui_layout_model COMMAND ui_layout_model_tests)
set_tests_properties(ui_layout_model PROPERTIES ENVIRONMENT "PENVALE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")

# The docking drag's window tests need a window manager (activation order, stacking, moving
# top-level windows): their X server runs openbox.
file(GLOB _docking_srcs CONFIGURE_DEPENDS ${_fw}/docking/*.cpp)
add_executable(ui_framework_docking_tests ${_docking_srcs})
target_link_libraries(ui_framework_docking_tests PRIVATE window_test_support ui_framework)
penvale_use_wx(ui_framework_docking_tests)
add_test(NAME ui_framework_docking COMMAND ${PENVALE_XVFB_RUN} --wm $<TARGET_FILE:ui_framework_docking_tests>)
set_tests_properties(ui_framework_docking PROPERTIES LABELS window)
