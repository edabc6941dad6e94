# SPDX-License-Identifier: MIT
# The window library stays in engine/: every other source folder of the program and its tools
# includes it only for the sound and music calls (<SFML/Audio/...>) and names no other sf:: type.
# Keys, buttons and window queries go through the engine (Key.h, MouseButton.h, DisplayManager).
#   cmake -DROOT=<source tree> -P sfml-boundary.cmake
# Fails naming each file and line that reaches past the boundary.
set(folders app game editor tools)
set(allowed_types "Music|Sound|SoundBuffer|SoundSource|SoundStream|Listener")
set(faults "")
foreach(folder ${folders})
    file(GLOB_RECURSE sources "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp")
    foreach(source ${sources})
        # One list element a line: semicolons and brackets, which would split or join elements,
        # become characters that mean nothing to the patterns below.
        file(READ "${source}" content)
        string(REPLACE ";" "," content "${content}")
        string(REPLACE "[" "(" content "${content}")
        string(REPLACE "]" ")" content "${content}")
        string(REPLACE "\n" ";" lines "${content}")
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            # What a comment says is no use of the library.
            string(REGEX REPLACE "//.*$" "" code "${line}")
            set(bad FALSE)
            if(code MATCHES "#[ \t]*include[ \t]*[<\"]SFML/" AND NOT code MATCHES "#[ \t]*include[ \t]*[<\"]SFML/Audio/")
                set(bad TRUE)
            endif()
            string(REGEX MATCHALL "sf::[A-Za-z_]+" names "${code}")
            foreach(name IN LISTS names)
                if(NOT name MATCHES "^sf::(${allowed_types})$")
                    set(bad TRUE)
                endif()
            endforeach()
            if(bad)
                file(RELATIVE_PATH shown "${ROOT}" "${source}")
                string(STRIP "${line}" stripped)
                string(APPEND faults "  ${shown}:${number}: ${stripped}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "The window library used outside engine/ other than for sound and music:\n${faults}")
endif()
