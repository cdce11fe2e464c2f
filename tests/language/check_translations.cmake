# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a shipped catalogue is behind the sources (lupdate, run as the build runs it,
# would change it) or holds a text without a finished translation, naming each.
#   cmake -D LUPDATE=... -D LUPDATE_OPTIONS=... -D SOURCES_LIST=... -D TRANSLATIONS_DIR=...
#         -D LANGUAGES=... -D SCRATCH=... -P check_translations.cmake
set(problems)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

# The English catalogue holds only the texts with a count.
foreach(language IN LISTS LANGUAGES ITEMS en)
    set(catalogue ${TRANSLATIONS_DIR}/dregwell_${language}.ts)
    if(NOT EXISTS ${catalogue})
        list(APPEND problems "dregwell_${language}.ts is missing")
        continue()
    endif()
    set(options ${LUPDATE_OPTIONS})
    if(language STREQUAL "en")
        list(APPEND options -pluralonly)
    endif()
    set(updated ${SCRATCH}/dregwell_${language}.ts)
    file(COPY_FILE ${catalogue} ${updated})
    execute_process(COMMAND ${LUPDATE} ${options} @${SOURCES_LIST} -ts ${updated}
        RESULT_VARIABLE status ERROR_VARIABLE lupdate_errors OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        list(APPEND problems "lupdate failed on dregwell_${language}.ts: ${lupdate_errors}")
        continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${catalogue} ${updated}
        RESULT_VARIABLE differs)
    if(differs)
        list(APPEND problems "dregwell_${language}.ts is behind the sources")
    endif()

    # Read from lupdate's copy, so that a text the sources added counts too. A text's
    # semicolons are set aside first: CMake's lists are split at them.
    file(READ ${updated} text)
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "</message>" "</message>;" messages "${text}")
    foreach(message IN LISTS messages)
        if(NOT message MATCHES "<source>([^<]*)</source>")
            continue()
        endif()
        string(REPLACE "<semicolon>" ";" source "${CMAKE_MATCH_1}")
        if(message MATCHES "type=\"unfinished\""
                OR message MATCHES "<translation></translation>"
                OR message MATCHES "<numerusform></numerusform>")
            list(APPEND problems "dregwell_${language}.ts: not translated: ${source}")
            continue()
        endif()
        # Every form keeps the source's placeholders, or .arg() and the count lose a value.
        string(REGEX MATCHALL "%L?[0-9n]" wanted "${source}")
        list(REMOVE_DUPLICATES wanted)
        list(SORT wanted)
        string(REGEX MATCH "<translation[^>]*>(.*)</translation>" unused "${message}")
        set(forms "${CMAKE_MATCH_1}")
        if(message MATCHES "<numerusform>")
            string(REGEX REPLACE "</numerusform>[^<]*(<numerusform>)?" ";" forms "${forms}")
            string(REGEX REPLACE "^[^<]*<numerusform>" "" forms "${forms}")
            string(REGEX REPLACE ";$" "" forms "${forms}")
        endif()
        foreach(form IN LISTS forms)
            string(REGEX MATCHALL "%L?[0-9n]" found "${form}")
            list(REMOVE_DUPLICATES found)
            list(SORT found)
            if(NOT found STREQUAL wanted)
                list(JOIN found " " found)
                list(JOIN wanted " " wanted_text)
                string(CONCAT problem "dregwell_${language}.ts: placeholders \"${found}\" "
                    "instead of \"${wanted_text}\": ${source}")
                list(APPEND problems "${problem}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " listed)
    message(FATAL_ERROR "The catalogues need work (scripts/update-translations brings them "
        "up to date; then translate what it added):\n  ${listed}")
endif()
list(LENGTH LANGUAGES count)
message(STATUS "${count} languages and the English counts: current and fully translated")
