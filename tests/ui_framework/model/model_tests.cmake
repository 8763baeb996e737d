# The layout model's test program: headless, and it links no GUI library (only wxWidgets' base
# and XML libraries through the model), so it runs anywhere.
file(GLOB _model_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(ui_layout_model_tests ${_model_srcs})
target_link_libraries(ui_layout_model_tests PRIVATE test_support ui_layout_model)
add_test(NAME ui_layout_model COMMAND ui_layout_model_tests)
set_tests_properties(ui_layout_model PROPERTIES ENVIRONMENT "PENVALE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
