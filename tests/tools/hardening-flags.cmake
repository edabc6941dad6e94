# SPDX-License-Identifier: MIT
# The hardening a distribution's flags already give is not given again: with Debian's flags and
# _FORTIFY_SOURCE raised to 3, as newer releases have it, a file builds with warnings as errors,
# and each flag reaches the compiler and the linker once; without flags, the build's own do.
#   cmake -DSOURCE=<project folder> -DWORK=<scratch folder> -DCOMPILER=<c++> -P hardening-flags.cmake
cmake_minimum_required(VERSION 3.25)

# Fails unless text occurs exactly want times in what.
function(expect_count name what text want)
    string(REPLACE "${text}" "" rest "${what}")
    string(LENGTH "${what}" whole)
    string(LENGTH "${rest}" left)
    string(LENGTH "${text}" size)
    math(EXPR times "(${whole} - ${left}) / ${size}")
    if(NOT times EQUAL want)
        message(FATAL_ERROR "${name}: '${text}' given ${times} times, not ${want}:\n${what}")
    endif()
endfunction()

# name; CXXFLAGS; LDFLAGS; the fortify level the compiler must get
set(cases
    "distribution|-g -O2 -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=3 -Werror|-Wl,-z,relro|3"
    "none|||2")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 cxxflags)
    list(GET fields 2 ldflags)
    list(GET fields 3 level)
    set(build "${WORK}/${name}")
    file(REMOVE_RECURSE "${build}")
    set(environment --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS)
    if(cxxflags)
        set(environment "CXXFLAGS=${cxxflags}" "LDFLAGS=${ldflags}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment}
                            "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${build}" -G "Unix Makefiles"
                            -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_BUILD_TYPE=Release
                            -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF -DZV_INSTALL=OFF
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${name}: configuring failed:\n${output}${errors}")
    endif()
    # One file of the engine, which includes the checked string and stream functions.
    execute_process(COMMAND make -C "${build}/engine" SavedFile.o
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR errors MATCHES "redefined")
        message(FATAL_ERROR "${name}: compiling with CXXFLAGS '${cxxflags}' failed:\n${output}${errors}")
    endif()

    file(READ "${build}/compile_commands.json" commands)
    string(REGEX MATCH "\"command\": \"[^\n]*SavedFile.cpp\"" command "${commands}")
    file(READ "${build}/app/CMakeFiles/zorvane.dir/link.txt" link)
    expect_count(${name} "${command}" _FORTIFY_SOURCE 1)
    expect_count(${name} "${command}" _FORTIFY_SOURCE=${level} 1)
    expect_count(${name} "${command}" -fstack-protector-strong 1)
    expect_count(${name} "${link}" relro 1)
    expect_count(${name} "${link}" -z,now 1)
    file(REMOVE_RECURSE "${build}")
endforeach()
