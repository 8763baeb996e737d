# Sources that compile on their own in a batched build: each defines a file-local name (a helper,
# a constant, a fixture or probe) that another source of its target defines too. A new source whose
# file-local names clash in the CI build goes here (or takes a name of its own).
set(_penvale_unity_apart
    libs/brenwick/src/commands/pdf_create_commands.cpp
    libs/brenwick/src/panes/palette_create.cpp
    libs/brenwick/src/panes/watermark_page.cpp
    tests/app/window/command_line/command_script_test.cpp
    tests/app/window/frame/engine_toolbars_test.cpp
    tests/app/window/help/help_chm_test.cpp
    tests/app/window/hooks/idle_timer_window_test.cpp
    tests/app/window/locale/file_dialog_words_test.cpp
    tests/app/window/settings/toolbar_workspace_process_test.cpp
    tests/brenwick/window/engine_pdf_output_test.cpp
    tests/installer/window/setup/install_worker_test.cpp
    tests/installer/window/package_runner/package_run_test.cpp
    tests/installer/window/quenby_ordinary_user_window_test.cpp
    tests/installer/window/quenby_paths_window_test.cpp
    tests/options_dialogs/window/security_optimization_window_test.cpp
    tests/platform/registry/registry_test.cpp
    tests/ui_commands/switch_window_navigation_test.cpp
    tests/ui_commands/toolbar_workspace_model_test.cpp
    tests/ui_commands/window/main_menu_bar_test.cpp
    tests/ui_commands/window/toolbar_window_test.cpp
    tests/ui_commands/window/workspace/window_switching_test.cpp
    tests/ui_commands/window/workspace/workspace_commands_test.cpp
    tests/ui_framework/docking/palette_docking_test.cpp
    tests/ui_framework/docking/tool_window_test.cpp
    tests/ui_framework/layout_xml_test.cpp
    tests/ui_framework/tab_geometry_test.cpp
    tests/ui_framework/window/control_paint_test.cpp
    tests/ui_framework/window/workspace_file_window_test.cpp
)
foreach(file IN LISTS _penvale_unity_apart)
    # The property belongs to the folder whose CMakeLists.txt makes the target.
    get_filename_component(dir ${CMAKE_SOURCE_DIR}/${file} DIRECTORY)
    while(NOT EXISTS ${dir}/CMakeLists.txt)
        get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} DIRECTORY ${dir}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()

# A program takes from a static library only the objects it uses: batched, one use would bring the
# batch and what it links (libcurl into the engine, the toolkit into the printer library).
function(_penvale_static_libraries_whole dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _penvale_static_libraries_whole(${subdir})
    endforeach()
endfunction()
_penvale_static_libraries_whole(${CMAKE_SOURCE_DIR})
