# SPDX-License-Identifier: MIT
# Installs both programs with what a Linux desktop needs to show the window in its menus:
# the desktop entry, the icons in the hicolor theme, the AppStream metainfo and the manual pages.
set(TARVIX_APP_ID org.example.tarvix.Tarvix)
set(TARVIX_RESOURCES ${PROJECT_SOURCE_DIR}/resources)

# The metainfo lists the releases; its newest one must be the version being built.
set(metainfo ${TARVIX_RESOURCES}/${TARVIX_APP_ID}.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metainfo})
file(READ ${metainfo} metainfo_text)
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${metainfo_text}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "the newest release in ${TARVIX_APP_ID}.metainfo.xml is "
        "'${CMAKE_MATCH_1}', not the project version ${PROJECT_VERSION}")
endif()

# Manual pages are installed compressed, as Debian's own are; -n keeps the archive reproducible.
set(TARVIX_MAN_PAGES tarvix-cli)
if(TARVIX_GUI)
    list(APPEND TARVIX_MAN_PAGES tarvix)
endif()
foreach(page IN LISTS TARVIX_MAN_PAGES)
    set(source ${PROJECT_BINARY_DIR}/man/${page}.1)
    configure_file(${TARVIX_RESOURCES}/${page}.1.in ${source} @ONLY)
    add_custom_command(OUTPUT ${source}.gz
        COMMAND gzip -9nkf ${source}
        DEPENDS ${source}
        COMMENT "Compressing manual page ${page}.1")
    list(APPEND TARVIX_MAN_FILES ${source}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${TARVIX_MAN_FILES})
install(FILES ${TARVIX_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(TARGETS tarvix-cli)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvix RENAME copyright)

if(TARVIX_GUI)
    install(TARGETS tarvix)
    install(FILES ${TARVIX_RESOURCES}/${TARVIX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
    install(FILES ${TARVIX_RESOURCES}/${TARVIX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
    foreach(size IN LISTS TARVIX_ICON_SIZES)
        install(FILES ${TARVIX_ICON_DIR}/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TARVIX_APP_ID}.png)
    endforeach()
    install(FILES ${TARVIX_RESOURCES}/tarvix.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
        RENAME ${TARVIX_APP_ID}.svg)
endif()
