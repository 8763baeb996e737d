# The fuzz targets (libFuzzer, so clang only), each compiled with the sources it reads, so the
# fuzzer sees their coverage. Included by tests/CMakeLists.txt when the build uses clang, and by
# tests/fuzz/CMakeLists.txt, the small clang build of the fuzz targets alone that CI runs.
# PENVALE_ROOT is the source tree; wxWidgets' base and XML libraries are found by the includer as
# the target fuzz_wx.
set(fuzz_dir ${PENVALE_ROOT}/tests/fuzz)
set(PENVALE_FUZZ_TARGETS "")

function(penvale_fuzz_target name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${fuzz_dir}/${name}.cpp ${arg_SOURCES})
    target_include_directories(${name} PRIVATE ${PENVALE_ROOT})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${arg_LIBS})
    set(PENVALE_FUZZ_TARGETS ${PENVALE_FUZZ_TARGETS} ${name} PARENT_SCOPE)
endfunction()

# The PDF object reader that command scripts go through.
file(GLOB dorvik_fuzz_srcs CONFIGURE_DEPENDS ${PENVALE_ROOT}/libs/dorvik/*.cpp)
penvale_fuzz_target(script_reader_fuzz SOURCES ${dorvik_fuzz_srcs} ${PENVALE_ROOT}/platform/base/utf16.cpp)
# The parser of typed lengths.
penvale_fuzz_target(measurement_fuzz SOURCES ${PENVALE_ROOT}/options/dialogs/model/measurement.cpp
    ${PENVALE_CATALOGUE_UNITS_CPP})
# The remote-command record reader.
penvale_fuzz_target(remote_command_fuzz SOURCES ${PENVALE_ROOT}/app/frame/remote_command.cpp)
# The INI reader and writer of options.ini and the set-up program's INI file beside it.
penvale_fuzz_target(ini_fuzz SOURCES ${PENVALE_ROOT}/platform/storage/profile.cpp
    ${PENVALE_ROOT}/platform/storage/files_posix.cpp ${PENVALE_ROOT}/platform/registry/registry_names.cpp
    ${PENVALE_ROOT}/platform/base/utf16.cpp)
# The set-up program's built-in configuration text.
penvale_fuzz_target(quenby_ini_fuzz SOURCES ${PENVALE_ROOT}/installer/core/ini_stream.cpp ${PENVALE_ROOT}/installer/core/text_util.cpp)
# The set-up program's continuation file.
penvale_fuzz_target(continuation_fuzz SOURCES ${PENVALE_ROOT}/installer/core/continuation.cpp
    ${PENVALE_ROOT}/installer/core/options.cpp ${PENVALE_ROOT}/platform/storage/files_posix.cpp)
# workspace.xml: its bounds, the document, its placement and its layout trees.
penvale_fuzz_target(workspace_fuzz
    SOURCES ${PENVALE_ROOT}/app/settings/workspace_bounds.cpp
        ${PENVALE_ROOT}/ui/framework/model/workspace_document.cpp ${PENVALE_ROOT}/ui/framework/model/frame_placement.cpp
        ${PENVALE_ROOT}/ui/framework/model/layout_tree.cpp ${PENVALE_ROOT}/ui/framework/model/layout_tree_xml.cpp
        ${PENVALE_ROOT}/ui/framework/model/xml_attrs.cpp ${PENVALE_ROOT}/ui/framework/model/sash_id_pool.cpp
        ${PENVALE_ROOT}/ui/framework/model/caught_log.cpp ${PENVALE_ROOT}/platform/base/exception_text.cpp
    LIBS fuzz_wx)
