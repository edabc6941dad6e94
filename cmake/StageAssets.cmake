# SPDX-License-Identifier: MIT
# Stages the tree's assets into the run folder without ever copying over a file changed there
# since it was staged (a level saved with the editor, a file edited by hand): that one is kept,
# and the build output says so. A manifest of what was staged (SHA-256 and path, one a line)
# tells a file changed in the run folder from one the tree changed. Without a manifest entry
# (a run folder staged by an older build) the newer of the two files wins.
#   cmake -DSOURCE=<assets> -DRUN=<run folder> -DMANIFEST=<file> [-DCHECKOUT=<levels folder>]
#         [-DSKIP=<regex of paths not staged>] -P StageAssets.cmake
# CHECKOUT, when given, is written into RUN/source-checkout.txt for the editor, which then saves
# the campaign's levels into the tree too. Only the run folder gets that path; no program does.
foreach(variable SOURCE RUN MANIFEST)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "StageAssets.cmake needs -D${variable}=...")
    endif()
endforeach()

set(staged_before "")
if(EXISTS "${MANIFEST}")
    file(STRINGS "${MANIFEST}" staged_before)
endif()
# The hash each path had when it was last staged, as two lists in step.
set(staged_paths "")
set(staged_hashes "")
foreach(line IN LISTS staged_before)
    if(line MATCHES "^([0-9a-f]+)  (.+)$")
        list(APPEND staged_paths "${CMAKE_MATCH_2}")
        list(APPEND staged_hashes "${CMAKE_MATCH_1}")
    endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE}" "${SOURCE}/*")
list(SORT files)
set(manifest_text "")
foreach(file IN LISTS files)
    if(DEFINED SKIP AND NOT SKIP STREQUAL "" AND file MATCHES "${SKIP}")
        continue()
    endif()
    set(from "${SOURCE}/${file}")
    set(to "${RUN}/${file}")
    file(SHA256 "${from}" tree_hash)
    set(record "${tree_hash}")
    if(EXISTS "${to}")
        file(SHA256 "${to}" run_hash)
        if(NOT run_hash STREQUAL tree_hash)
            set(keep FALSE)
            list(FIND staged_paths "${file}" index)
            if(index GREATER_EQUAL 0)
                # Changed in the run folder since it was staged: the run folder's is the newer.
                list(GET staged_hashes ${index} staged_hash)
                if(NOT run_hash STREQUAL staged_hash)
                    set(keep TRUE)
                    set(record "${staged_hash}")
                endif()
            elseif("${to}" IS_NEWER_THAN "${from}")
                set(keep TRUE)
                set(record "${tree_hash}")
            endif()
            if(keep)
                message(NOTICE "Keeping ${file}: changed in the run folder since it was staged; "
                               "the tree's copy is not staged over it (delete ${to} to stage it again)")
                string(APPEND manifest_text "${record}  ${file}\n")
                continue()
            endif()
        endif()
    endif()
    get_filename_component(folder "${to}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${from}" "${to}" ONLY_IF_DIFFERENT)
    string(APPEND manifest_text "${record}  ${file}\n")
endforeach()

# Written beside and renamed over, so a build stopped half way keeps the last whole manifest.
file(WRITE "${MANIFEST}.part" "${manifest_text}")
file(RENAME "${MANIFEST}.part" "${MANIFEST}")

set(note "${RUN}/source-checkout.txt")
if(DEFINED CHECKOUT AND NOT CHECKOUT STREQUAL "")
    set(text "${CHECKOUT}\n")
    set(old "")
    if(EXISTS "${note}")
        file(READ "${note}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${note}" "${text}")
    endif()
elseif(EXISTS "${note}")
    file(REMOVE "${note}")
endif()
