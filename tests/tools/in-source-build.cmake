# SPDX-License-Identifier: MIT
# Configuring in the source folder is refused with a message before anything is staged there:
# both ways of asking for it, on a scratch copy of the top-level CMakeLists.txt.
#   cmake -DSOURCE=<top-level CMakeLists.txt> -DWORK=<scratch folder> -P in-source-build.cmake
foreach(arguments "." "-S;.;-B;.")
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}")
    file(COPY "${SOURCE}" DESTINATION "${WORK}")
    execute_process(COMMAND "${CMAKE_COMMAND}" ${arguments} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(result EQUAL 0)
        message(FATAL_ERROR "cmake ${arguments} in the source folder succeeded:\n${output}")
    endif()
    if(NOT errors MATCHES "does not build in its source folder")
        message(FATAL_ERROR "cmake ${arguments} failed without saying why:\n${errors}")
    endif()
    if(EXISTS "${WORK}/run" OR EXISTS "${WORK}/packaging")
        message(FATAL_ERROR "cmake ${arguments} staged files in the source folder before refusing")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
