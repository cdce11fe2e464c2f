# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged files before it packs them, as dh_strip would: debugging
# symbols off the static libraries and objects, and the sections nobody reads off
# everything that was built (CPACK_STRIP_FILES strips only the programs' symbols).
file(GLOB_RECURSE archives LIST_DIRECTORIES false
    ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.a ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.o)
file(GLOB_RECURSE programs LIST_DIRECTORIES false ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
list(FILTER programs INCLUDE REGEX "/bin/[^/]+$")
set(unread_sections --remove-section=.comment --remove-section=.note)
foreach(archive IN LISTS archives)
    execute_process(COMMAND strip --strip-debug ${unread_sections} ${archive}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
foreach(program IN LISTS programs)
    execute_process(COMMAND strip ${unread_sections} ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
