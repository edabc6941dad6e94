# SPDX-License-Identifier: MIT
# The game added to a parent project with add_subdirectory: it configures from its own folder,
# builds its libraries into the parent's program, and brings no tests, benchmarks, package or
# install rules the parent did not ask for.
#   cmake -DSOURCE=<project folder> -DPARENT=<parent project folder> -DWORK=<scratch folder>
#         -DCOMPILER=<c++> -P subproject.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${PARENT}" -B "${WORK}/build" -DZORVANE_SOURCE=${SOURCE}
                        -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_BUILD_TYPE=Release
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the parent project failed:\n${output}${errors}")
endif()
if(EXISTS "${WORK}/build/CPackConfig.cmake" OR EXISTS "${WORK}/build/zorvane/packaging")
    message(FATAL_ERROR "the game set up its package in the parent project")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build" --target parent_program --parallel 4
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the parent's program failed:\n${output}${errors}")
endif()
execute_process(COMMAND "${WORK}/build/parent_program" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the parent's program ended with ${result}")
endif()

# The parent installs nothing itself, so anything installed is the game's.
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${WORK}/build" --prefix "${WORK}/prefix"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(GLOB_RECURSE installed "${WORK}/prefix/*")
if(NOT result EQUAL 0 OR installed)
    message(FATAL_ERROR "the game has install rules in the parent project:\n${output}${errors}${installed}")
endif()
file(REMOVE_RECURSE "${WORK}")
