# SPDX-License-Identifier: GPL-3.0-or-later
# How a library or a program of dregwell is built, named and installed, so that every
# subsystem's CMakeLists says only what it holds.

include(GNUInstallDirs)

set(DREGWELL_EXPORT_SET dregwellTargets)

# A library of one subsystem: target dregwell_<name>, known as dregwell::<name> inside the
# build and to projects that find the installed package. Its public headers are installed
# under include/dregwell/<subsystem>/ (the subsystem is the folder's name); a consumer
# includes them as <fly_sim.h> or as <dregwell/flies/fly_sim.h>. Headers listed among
# the SOURCES (a class's _p.h, a pass's .inl) stay inside the build.
#
# dregwell_add_library(<name> [STATIC|OBJECT] SOURCES <files...> PUBLIC_HEADERS <files...>)
function(dregwell_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "STATIC;OBJECT" "" "SOURCES;PUBLIC_HEADERS")
    set(kind STATIC)
    if(arg_OBJECT)
        set(kind OBJECT)
    endif()
    set(target dregwell_${name})
    get_filename_component(subsystem "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(header_dir ${CMAKE_INSTALL_INCLUDEDIR}/dregwell/${subsystem})

    add_library(${target} ${kind} ${arg_SOURCES} ${arg_PUBLIC_HEADERS})
    add_library(dregwell::${name} ALIAS ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
        $<INSTALL_INTERFACE:${header_dir}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

    install(TARGETS ${target} EXPORT ${DREGWELL_EXPORT_SET}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
        OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/dregwell COMPONENT Development)
    install(FILES ${arg_PUBLIC_HEADERS} DESTINATION ${header_dir} COMPONENT Development)
endfunction()

# A program for users: installed into bin/ with its manual page, docs/man/<target>.1,
# compressed the way Debian's policy asks (gzip -9n).
#
# dregwell_install_program(<target>)
function(dregwell_install_program target)
    set(page ${PROJECT_SOURCE_DIR}/docs/man/${target}.1)
    if(NOT EXISTS ${page})
        message(FATAL_ERROR "${target} has no manual page: write ${page}")
    endif()
    set(compressed ${PROJECT_BINARY_DIR}/man/${target}.1.gz)
    dregwell_gzip(${page} ${compressed})

    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
endfunction()

# Compresses <file> into <output> at configure time, without name or time stamp, so that
# equal sources give equal packages; the project is configured again when <file> changes.
function(dregwell_gzip file output)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    get_filename_component(output_dir ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${output_dir})
    execute_process(COMMAND gzip -9n -c ${file} OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
