# SPDX-License-Identifier: MIT
# Staging the assets never copies over a file changed in the run folder since it was staged, and
# says so; what the tree changed is staged; the run folder learns where the tree's levels are.
# On a scratch tree and run folder, never the real ones.
#   cmake -DSTAGE=<StageAssets.cmake> -DWORK=<scratch folder> -P stage-assets.cmake
set(tree "${WORK}/assets")
set(run "${WORK}/run")
set(manifest "${WORK}/staged-assets.txt")

function(stage)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE=${tree} -DRUN=${run} -DMANIFEST=${manifest}
                            -DCHECKOUT=${tree}/levels -DSKIP=^music/.*[.]wav -P "${STAGE}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "staging failed:\n${output}${errors}")
    endif()
    set(said "${output}${errors}" PARENT_SCOPE)
endfunction()

function(expect_file path content)
    file(READ "${path}" got)
    if(NOT got STREQUAL content)
        message(FATAL_ERROR "${path} holds \"${got}\", not \"${content}\"")
    endif()
endfunction()

function(expect_said text)
    if(NOT said MATCHES "${text}")
        message(FATAL_ERROR "the build output does not say \"${text}\":\n${said}")
    endif()
endfunction()

function(expect_silent)
    if(said MATCHES "Keeping")
        message(FATAL_ERROR "the build output keeps a file it should not:\n${said}")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${tree}/levels/names.txt" "One\nTwo")
file(WRITE "${tree}/levels/level0-layout.txt" "tree 0")
file(WRITE "${tree}/levels/level1-layout.txt" "tree 1")
file(WRITE "${tree}/music/title.wav" "not staged")

# The first staging copies everything but the skipped files and names the tree's levels.
stage()
expect_silent()
expect_file("${run}/levels/level0-layout.txt" "tree 0")
expect_file("${run}/source-checkout.txt" "${tree}/levels\n")
if(EXISTS "${run}/music/title.wav")
    message(FATAL_ERROR "a skipped file was staged")
endif()

# A level saved in the run folder survives the next build, which says so; one the tree changed
# (a pull) while the run folder's copy stayed as staged is staged again.
file(WRITE "${run}/levels/level0-layout.txt" "saved in the run folder")
file(WRITE "${tree}/levels/level1-layout.txt" "pulled 1")
stage()
expect_file("${run}/levels/level0-layout.txt" "saved in the run folder")
expect_said("Keeping levels/level0-layout.txt: changed in the run folder since it was staged")
expect_file("${run}/levels/level1-layout.txt" "pulled 1")
# It is kept at every build after, also when the tree changes it too.
file(WRITE "${tree}/levels/level0-layout.txt" "tree 0 again")
stage()
expect_file("${run}/levels/level0-layout.txt" "saved in the run folder")
expect_said("Keeping levels/level0-layout.txt")

# Saved into both (as the editor does in a source checkout): the same bytes, nothing to keep; a
# new level and its line in the list stay.
file(WRITE "${run}/levels/level0-layout.txt" "edited")
file(WRITE "${tree}/levels/level0-layout.txt" "edited")
file(WRITE "${run}/levels/level2-layout.txt" "new")
file(WRITE "${tree}/levels/level2-layout.txt" "new")
file(WRITE "${run}/levels/names.txt" "One\nTwo\nThree")
file(WRITE "${tree}/levels/names.txt" "One\nTwo\nThree")
stage()
expect_silent()
expect_file("${run}/levels/names.txt" "One\nTwo\nThree")
# And a tree change after that is staged as usual.
file(WRITE "${tree}/levels/level2-layout.txt" "new, pulled")
stage()
expect_silent()
expect_file("${run}/levels/level2-layout.txt" "new, pulled")

# A run folder staged by an older build, with no manifest: the newer file wins.
file(REMOVE "${manifest}")
file(WRITE "${tree}/levels/level1-layout.txt" "older in the tree")
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
file(WRITE "${run}/levels/level1-layout.txt" "newer in the run folder")
file(WRITE "${run}/levels/level0-layout.txt" "older in the run folder")
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
file(WRITE "${tree}/levels/level0-layout.txt" "newer in the tree")
stage()
expect_file("${run}/levels/level1-layout.txt" "newer in the run folder")
expect_said("Keeping levels/level1-layout.txt")
expect_file("${run}/levels/level0-layout.txt" "newer in the tree")
file(REMOVE_RECURSE "${WORK}")
