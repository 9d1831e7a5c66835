# SPDX-License-Identifier: MIT
# Installs each program as its own component, so that a terminal or a server can have
# tarvix-cli without the window's toolkit:
#   cli  tarvix-cli, its manual page and its completion scripts for bash, zsh and fish;
#   gui  the window with what a Linux desktop needs to show it in its menus: the desktop entry,
#        the icons in the hicolor theme, the AppStream metainfo and its manual page.
# Each has the changelog and the copyright file in the form Debian packages ship them.
set(TARVIX_APP_ID org.example.tarvix)
set(TARVIX_RESOURCES ${PROJECT_SOURCE_DIR}/resources)

# The metainfo and the changelog list the releases; the newest one must be the version built.
function(tarvix_check_newest_release file pattern)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} text)
    string(REGEX MATCH "${pattern}" release "${text}")
    if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
        get_filename_component(name ${file} NAME)
        message(FATAL_ERROR "the newest release in ${name} is '${CMAKE_MATCH_1}', not the "
            "project version ${PROJECT_VERSION}")
    endif()
endfunction()
set(metainfo ${TARVIX_RESOURCES}/${TARVIX_APP_ID}.metainfo.xml.in)
tarvix_check_newest_release(${metainfo} "<release version=\"([^\"]*)\"")
tarvix_check_newest_release(${TARVIX_RESOURCES}/changelog "^tarvix \\(([^)]*)\\)")

# Debian's machine-readable copyright file, made from LICENSE: its copyright line, and the
# licence text as a field, each line indented and each empty line a lone dot.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)")
    message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER' before its text")
endif()
set(TARVIX_COPYRIGHT ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" TARVIX_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" TARVIX_LICENSE_TEXT "${TARVIX_LICENSE_TEXT}")
string(REPLACE "\n" "\n " TARVIX_LICENSE_TEXT "${TARVIX_LICENSE_TEXT}")
configure_file(${TARVIX_RESOURCES}/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)

# Manual pages and the changelog are installed compressed, as Debian's own are; -n keeps the
# archive reproducible.
function(tarvix_gzip source)
    add_custom_command(OUTPUT ${source}.gz
        COMMAND gzip -9nkf ${source}
        DEPENDS ${source}
        COMMENT "Compressing ${source}")
endfunction()
function(tarvix_man_page page component)
    set(source ${PROJECT_BINARY_DIR}/man/${page}.1)
    configure_file(${TARVIX_RESOURCES}/${page}.1.in ${source} @ONLY)
    tarvix_gzip(${source})
    add_custom_target(man_page_${page} ALL DEPENDS ${source}.gz)
    install(FILES ${source}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()
configure_file(${TARVIX_RESOURCES}/changelog ${PROJECT_BINARY_DIR}/doc/changelog COPYONLY)
tarvix_gzip(${PROJECT_BINARY_DIR}/doc/changelog)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
function(tarvix_doc package component)
    install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endfunction()

install(TARGETS tarvix-cli COMPONENT cli)
tarvix_man_page(tarvix-cli cli)
tarvix_doc(tarvix-cli cli)
# Completion scripts where each shell looks for those of installed packages.
set(completions ${TARVIX_RESOURCES}/completions)
install(FILES ${completions}/tarvix-cli.bash
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME tarvix-cli
    COMPONENT cli)
install(FILES ${completions}/_tarvix-cli
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions COMPONENT cli)
install(FILES ${completions}/tarvix-cli.fish
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d COMPONENT cli)

if(TARVIX_GUI)
    install(TARGETS tarvix COMPONENT gui)
    tarvix_man_page(tarvix gui)
    tarvix_doc(tarvix gui)
    install(FILES ${TARVIX_RESOURCES}/${TARVIX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT gui)
    configure_file(${metainfo} ${PROJECT_BINARY_DIR}/${TARVIX_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/${TARVIX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT gui)
    foreach(size IN LISTS TARVIX_ICON_SIZES)
        install(FILES ${TARVIX_ICON_DIR}/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TARVIX_APP_ID}.png COMPONENT gui)
    endforeach()
    install(FILES ${TARVIX_RESOURCES}/tarvix.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
        RENAME ${TARVIX_APP_ID}.svg COMPONENT gui)
endif()
