# Helpers shared by the folders' CMakeLists.

# Every target that uses the wxWidgets GUI reuses one precompiled header.
add_library(penvale_wx_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(penvale_wx_pch PUBLIC wx_gui)
target_precompile_headers(penvale_wx_pch PRIVATE <wx/wx.h> <wx/xrc/xmlres.h> <vector> <string> <memory> <map>)

function(penvale_use_wx target)
    target_link_libraries(${target} PUBLIC wx_gui)
    target_precompile_headers(${target} REUSE_FROM penvale_wx_pch)
endfunction()

# Sources of a folder: every .cpp in it (not in subfolders), so adding a file needs no CMake edit.
function(penvale_sources out dir)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# A static library made of the .cpp files of a folder; an interface library while the
# folder has none yet. WX links the wxWidgets GUI, WXBASE only the headless part;
# EXCLUDE names files (such as a program's main.cpp) that stay out; RECURSE takes the .cpp
# files of the folder's subfolders too, but those of the subfolders EXCLUDE_DIRS names (libraries
# of their own).
function(penvale_library name dir)
    cmake_parse_arguments(arg "WX;WXBASE;RECURSE" "" "LIBS;EXCLUDE;EXCLUDE_DIRS" ${ARGN})
    if(arg_RECURSE)
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    else()
        penvale_sources(srcs ${dir})
    endif()
    foreach(ex IN LISTS arg_EXCLUDE)
        list(REMOVE_ITEM srcs ${dir}/${ex})
    endforeach()
    foreach(ex IN LISTS arg_EXCLUDE_DIRS)
        list(FILTER srcs EXCLUDE REGEX "^${dir}/${ex}/")
    endforeach()
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${arg_LIBS})
        if(arg_WX)
            penvale_use_wx(${name})
        elseif(arg_WXBASE)
            target_link_libraries(${name} PUBLIC wx_base)
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${arg_LIBS})
        if(arg_WX)
            target_link_libraries(${name} INTERFACE wx_gui)
        elseif(arg_WXBASE)
            target_link_libraries(${name} INTERFACE wx_base)
        endif()
    endif()
endfunction()

# The relative relocations of a deliverable packed (DT_RELR): a table of a few KB the loader
# reads at every start instead of 24 bytes for every pointer in the image (~340 KB for the program).
# lld 14 cannot write the form glibc asks for; ld.bfd 2.38 and later can.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=bfd;LINKER:-z,pack-relative-relocs" PENVALE_HAVE_RELR)
function(penvale_pack_relocations target)
    if(PENVALE_HAVE_RELR)
        target_link_options(${target} PRIVATE -fuse-ld=bfd LINKER:-z,pack-relative-relocs)
    endif()
endfunction()
