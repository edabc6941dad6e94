# SPDX-License-Identifier: MIT
# Installation and the quick CPack package; the reference package, the Debian source package in
# debian/, installs through these same rules. Games in games/, their data in share/games/zorvane,
# the manual pages, the desktop entry, the icons, the AppStream metainfo and the package's own
# copyright and changelog. The installed game finds its data from its own place, and writes its
# log in the player's state folder.
include(${CMAKE_CURRENT_LIST_DIR}/News.cmake)

set(ZV_APP_ID example.zorvane.Zorvane)
set(ZV_MAINTAINER "Zorvane maintainers <maintainers@zorvane.example>")
set(ZV_FONT_PACKAGE fonts-agave CACHE STRING "Debian package that provides ZV_FONT_SOURCE")
set(ZV_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ZV_PACKAGING_DIR})

set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md)
zv_read_news(${PROJECT_SOURCE_DIR}/NEWS.md "${ZV_MAINTAINER}" ${ZV_PACKAGING_DIR}/changelog ZV_RELEASES ZV_NEWS_VERSION
             ZV_RELEASE_DATE)
if(NOT ZV_NEWS_VERSION STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "NEWS.md's newest release is '${ZV_NEWS_VERSION}', the project is ${PROJECT_VERSION}: "
                        "add a section for it")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zorvane.metainfo.xml.in ${ZV_PACKAGING_DIR}/${ZV_APP_ID}.metainfo.xml @ONLY)
foreach(page zorvane zorvane-levelcheck)
    configure_file(${PROJECT_SOURCE_DIR}/docs/${page}.6.in ${ZV_PACKAGING_DIR}/${page}.6 @ONLY)
endforeach()

# Debian wants the manual pages and the changelog compressed, at most, without a time stamp.
set(ZV_COMPRESSED "")
foreach(file changelog zorvane.6 zorvane-levelcheck.6)
    add_custom_command(OUTPUT ${ZV_PACKAGING_DIR}/${file}.gz
        COMMAND gzip -9 -n -c ${ZV_PACKAGING_DIR}/${file} > ${ZV_PACKAGING_DIR}/${file}.gz
        DEPENDS ${ZV_PACKAGING_DIR}/${file}
        VERBATIM)
    list(APPEND ZV_COMPRESSED ${ZV_PACKAGING_DIR}/${file}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${ZV_COMPRESSED})

install(TARGETS zorvane zorvane-levelcheck RUNTIME DESTINATION ${ZV_INSTALL_GAMEDIR})
# The music as the build encoded it; its WAV files stay behind as the encoder's source.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${ZV_INSTALL_GAMEDATADIR} REGEX "/music/[^/]*\\.wav$" EXCLUDE)
install(FILES ${ZV_MUSIC_OGG} DESTINATION ${ZV_INSTALL_GAMEDATADIR}/music)
install(FILES ${ZV_ICON_SOURCE} DESTINATION ${ZV_INSTALL_GAMEDATADIR} RENAME zv-icon.png)
# The font stays the font package's: a link to it, relative when the font is below the same
# prefix (the package's /usr), absolute otherwise (a user's ~/.local).
install(CODE "
    set(data \"\${CMAKE_INSTALL_PREFIX}/${ZV_INSTALL_GAMEDATADIR}\")
    set(font \"${ZV_FONT_SOURCE}\")
    string(FIND \"\${font}\" \"\${CMAKE_INSTALL_PREFIX}/\" at)
    if(at EQUAL 0)
        file(RELATIVE_PATH font \"\${data}\" \"\${font}\")
    endif()
    message(STATUS \"Installing: \$ENV{DESTDIR}\${data}/zv-font.ttf -> \${font}\")
    file(CREATE_LINK \"\${font}\" \"\$ENV{DESTDIR}\${data}/zv-font.ttf\" SYMBOLIC)
")
install(FILES ${ZV_PACKAGING_DIR}/zorvane.6.gz ${ZV_PACKAGING_DIR}/zorvane-levelcheck.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZV_PACKAGING_DIR}/${ZV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/zorvane-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zorvane.png)
endforeach()
# The Debian source package in debian/ brings its own copyright, changelog and overrides, put in
# place by debhelper; the CPack package and an install below a prefix take these.
option(ZV_INSTALL_PACKAGE_FILES "Install the package's copyright, changelog and lintian overrides" ON)
if(ZV_INSTALL_PACKAGE_FILES)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${ZV_PACKAGING_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/zorvane.lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zorvane)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-down stealth game in coloured text characters")
set(CPACK_PACKAGE_DESCRIPTION "Steer an agent past patrolling guards and their vision cones, level\n\
by level, to the briefcase. The levels, sprites, music and sounds are plain\n\
files that a level author can replace with their own, and zorvane-levelcheck\n\
checks a level and plays it through.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries, OpenAL among them, come from the binaries' own links; the font is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ZV_FONT_PACKAGE}")
include(CPack)
