# penvale_embed(<target> <table>
#     [TYPE <type>]                   resource type of the files (default "XML")
#     [FILES <file>...]               each named after its file name ("page.xrc")
#     [ENTRIES <name> <file> ...]     pairs of resource name and file)
#
# Embeds the files into <target> as byte arrays, generated into a .cpp at build time, and
# enters them in the module's resource table, where penvale::res::Find looks them up by type
# and name (both without regard to case). A program and the static libraries linked into it
# form the program module; a shared library is a module of its own, reached by its file name.
include_guard(GLOBAL)

set(PENVALE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake CACHE INTERNAL "")

function(penvale_embed target table)
    cmake_parse_arguments(arg "" "TYPE" "FILES;ENTRIES" ${ARGN})
    if(NOT arg_TYPE)
        set(arg_TYPE XML)
    endif()
    set(names "")
    set(paths "")
    foreach(f IN LISTS arg_FILES)
        get_filename_component(abs ${f} ABSOLUTE)
        get_filename_component(n ${f} NAME)
        list(APPEND names ${n})
        list(APPEND paths ${abs})
    endforeach()
    list(LENGTH arg_ENTRIES count)
    math(EXPR odd "${count} % 2")
    if(odd)
        message(FATAL_ERROR "penvale_embed(${target} ${table}): ENTRIES takes pairs of name and file")
    endif()
    while(arg_ENTRIES)
        list(POP_FRONT arg_ENTRIES n f)
        get_filename_component(abs ${f} ABSOLUTE)
        list(APPEND names ${n})
        list(APPEND paths ${abs})
    endwhile()
    if(NOT names)
        message(FATAL_ERROR "penvale_embed(${target} ${table}): no files")
    endif()

    get_target_property(kind ${target} TYPE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${target}_${table}.cpp)
    string(REPLACE ";" "|" names_arg "${names}")
    string(REPLACE ";" "|" paths_arg "${paths}")
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DTABLE=${table} -DTYPE=${arg_TYPE}
                "-DNAMES=${names_arg}" "-DPATHS=${paths_arg}" -P ${PENVALE_EMBED_SCRIPT}
        DEPENDS ${paths} ${PENVALE_EMBED_SCRIPT}
        COMMENT "Embedding ${table} into ${target}"
        VERBATIM)

    set(obj ${target}_embed_${table})
    add_library(${obj} OBJECT ${out})
    target_include_directories(${obj} PRIVATE ${CMAKE_SOURCE_DIR})
    if(kind STREQUAL "STATIC_LIBRARY" OR kind STREQUAL "INTERFACE_LIBRARY")
        # Nothing references the table by name, so its object goes straight onto the link line
        # of every program that uses the library, where its registration always runs.
        target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${obj}>)
        add_dependencies(${target} ${obj})
    else()
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${obj}>)
        if(kind STREQUAL "SHARED_LIBRARY" OR kind STREQUAL "MODULE_LIBRARY")
            # Once per library: the exported accessor through which the program finds its tables.
            get_target_property(has ${target} PENVALE_EMBED_ACCESSOR)
            if(NOT has)
                target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/module_accessor.cpp)
                target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
                set_target_properties(${target} PROPERTIES PENVALE_EMBED_ACCESSOR ON)
            endif()
        endif()
    endif()
endfunction()
