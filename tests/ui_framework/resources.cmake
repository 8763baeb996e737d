# Resources that the framework tests embed into their own programs, and a library with
# resources of its own that the window tests load.
set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/ui_framework)
if(TARGET ui_framework_window_tests)
    penvale_embed(ui_framework_window_tests test_text TYPE TEXT FILES ${_dir}/resources/plain.txt ${_dir}/resources/utf8.txt)
    penvale_embed(ui_framework_window_tests test_xrc
        ENTRIES TEST_DIALOGS.XRC ${_dir}/resources/test_dialogs.xrc
                PLUGIN.XRC ${_dir}/resources/program_plugin.xrc)
    # The exported loaders are looked up in the running program.
    set_target_properties(ui_framework_window_tests PROPERTIES ENABLE_EXPORTS ON)

    add_library(ui_framework_test_plugin MODULE ${_dir}/plugin/test_plugin.cpp)
    penvale_use_wx(ui_framework_test_plugin)
    set_target_properties(ui_framework_test_plugin PROPERTIES CXX_VISIBILITY_PRESET hidden)
    penvale_embed(ui_framework_test_plugin plugin_xrc ENTRIES PLUGIN.XRC ${_dir}/plugin/library_plugin.xrc)
    target_link_libraries(ui_framework_test_plugin PRIVATE ${CMAKE_DL_LIBS})
    add_dependencies(ui_framework_window_tests ui_framework_test_plugin)
    target_compile_definitions(ui_framework_window_tests PRIVATE
        PENVALE_TEST_PLUGIN="$<TARGET_FILE:ui_framework_test_plugin>")
endif()

# Files embedded into a library reach every program that links it, though nothing names them.
add_library(ui_framework_test_embedded INTERFACE)
penvale_embed(ui_framework_test_embedded linked_text TYPE TEXT FILES ${_dir}/resources/linked.txt)
target_link_libraries(ui_framework_window_tests PRIVATE ui_framework_test_embedded)
