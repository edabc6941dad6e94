# SPDX-License-Identifier: MIT
# packaging/check-debian-changelog.cmake on a table of NEWS.md and debian/changelog pairs, each
# written to a scratch folder: it must pass exactly when the newest entry packages the newest
# release, whatever older releases and entries follow.
#   cmake -DCHECK=<check-debian-changelog.cmake> -DWORK=<scratch folder> -P debian-changelog.cmake
set(news_0_3 "# News\n\nProse first.\n\n## 0.3.0 (2027-02-01)\n\n- More.\n\n## 0.2.0 (2026-12-31)\n\n- Less.\n")
set(news_0_2 "# News\n\n## 0.2.0 (2026-12-31)\n\n- Less.\n\n## 0.1.0 (2026-12-01)\n\n- First.\n")
set(news_none "# News\n\nNothing released yet.\n## 0.2.0 without a date\n")
# name | NEWS.md | the changelog's versions, newest first | passes | what the output must say
set(cases
    "same release|news_0_2|0.2.0-1,0.1.0-1|1|0.2.0-1 packages 0.2.0"
    "epoch and later revision|news_0_2|1:0.2.0-3|1|1:0.2.0-3 packages 0.2.0"
    "release without an entry|news_0_3|0.2.0-1,0.1.0-1|0|newest release 0.3.0 has no debian/changelog entry"
    "entry ahead of the news|news_0_2|0.3.0-1,0.2.0-1|0|newest release 0.2.0 has no debian/changelog entry"
    "a longer version is not the release|news_0_2|0.2.0.1-1|0|newest entry is 0.2.0.1-1"
    "an older entry below does not count|news_0_3|0.2.0-1,0.3.0-1|0|newest entry is 0.2.0-1"
    "news without a release|news_none|0.2.0-1|0|holds no release line")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 news)
    list(GET fields 2 versions)
    list(GET fields 3 passes)
    list(GET fields 4 expected)
    file(REMOVE_RECURSE "${WORK}")
    file(WRITE "${WORK}/NEWS.md" "${${news}}")
    set(changelog "")
    string(REPLACE "," ";" versions "${versions}")
    foreach(version IN LISTS versions)
        string(APPEND changelog "zorvane (${version}) unstable; urgency=medium\n\n  * Packaged.\n\n"
                                " -- Packager <p@example.org>  Thu, 31 Dec 2026 12:00:00 +0000\n\n")
    endforeach()
    file(WRITE "${WORK}/changelog" "${changelog}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DNEWS=${WORK}/NEWS.md -DCHANGELOG=${WORK}/changelog -P "${CHECK}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    if(passes AND NOT result EQUAL 0)
        message(SEND_ERROR "${name}: the check failed:\n${output}")
    elseif(NOT passes AND result EQUAL 0)
        message(SEND_ERROR "${name}: the check passed:\n${output}")
    elseif(NOT flat MATCHES "${expected}")
        message(SEND_ERROR "${name}: the output does not say '${expected}':\n${output}")
    endif()
endforeach()
