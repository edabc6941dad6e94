# SPDX-License-Identifier: MIT
# Fails unless debian/changelog's newest entry packages NEWS.md's newest release, so a release
# cannot be made without its Debian entry (or the other way round):
#   cmake -DNEWS=<NEWS.md> -DCHANGELOG=<debian/changelog> -P check-debian-changelog.cmake
# The entry's version is the release's, with an epoch ("1:") and a Debian revision ("-2")
# around it allowed. A release in NEWS.md is a line "## VERSION (YYYY-MM-DD)", as News.cmake
# reads it; the changelog's newest entry is its first line.
foreach(input NEWS CHANGELOG)
    if(NOT DEFINED ${input} OR NOT EXISTS "${${input}}")
        message(FATAL_ERROR "check-debian-changelog: no file ${input}='${${input}}'")
    endif()
endforeach()

set(release "")
file(STRINGS "${NEWS}" lines REGEX "^## [0-9]+\\.[0-9]+\\.[0-9]+ \\([0-9-]+\\)$")
if(lines)
    list(GET lines 0 first)
    string(REGEX REPLACE "^## ([0-9.]+) .*" "\\1" release "${first}")
else()
    message(FATAL_ERROR "${NEWS} holds no release line \"## VERSION (YYYY-MM-DD)\"")
endif()

# Read whole, not as a list: the entry's line holds a semicolon.
file(READ "${CHANGELOG}" text LIMIT 1000)
string(REGEX MATCH "^[^\n]*" entry "${text}")
if(NOT entry MATCHES "^zorvane \\(([^) ]+)\\) [a-z-]+; urgency=[a-z]+$")
    message(FATAL_ERROR "${CHANGELOG} does not start with an entry \"zorvane (VERSION) unstable; urgency=...\": "
                        "'${entry}'")
endif()
set(version "${CMAKE_MATCH_1}")
# Debian's rules: the epoch ends at the first colon, the revision starts at the last hyphen.
string(REGEX REPLACE "^[0-9]+:" "" upstream "${version}")
string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")

if(NOT upstream STREQUAL release)
    message(FATAL_ERROR "NEWS.md's newest release ${release} has no debian/changelog entry: the newest entry "
                        "is ${version} (packaging ${upstream}); add an entry ${release}-1 at the top of ${CHANGELOG}")
endif()
message(STATUS "debian/changelog follows NEWS.md: ${version} packages ${release}")
