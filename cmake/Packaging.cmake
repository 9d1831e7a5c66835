# SPDX-License-Identifier: MIT
# `cpack` (the `package` target) builds one Debian package per install component, as a Debian
# source package with several binaries does: tarvix-cli from the cli component and, when the
# window is built, tarvix from the gui one.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvix)
set(CPACK_PACKAGE_VENDOR "The Tarvix developers")
set(CPACK_PACKAGE_CONTACT "The Tarvix developers <tarvix@example.org>")
# Each package has its own synopsis, the first line of its description; CPack would otherwise
# put this one before both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_TARVIX_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(TARVIX_GUI)
    list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE tarvix)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the libraries each program links: for tarvix-cli the C and C++ runtime
# alone, for the window also Qt.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Lines of Debian's long descriptions: at most 80 columns each.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME tarvix-cli)
string(CONCAT CPACK_DEBIAN_CLI_DESCRIPTION
    "shows a quantity of data in 28 units at once, in a terminal\n"
    "tarvix-cli prints one quantity of data in 28 units at once: bytes, KiB to TiB,\n"
    "KB to TB, bits, KiBit to TiBit, and the capacities of CDs, DVDs, DVD-RAM,\n"
    "Blu-Ray, HD-DVD and the 1.44 MiB floppy, exact to the last digit. It converts\n"
    "a value given on the command line or each line of its standard input, prints\n"
    "chosen units alone or as JSON for scripts, and measures the total size of\n"
    "files and folders. It needs no window system; the package tarvix is the window.")
# Up to 0.5.0 the one package tarvix held tarvix-cli too.
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS "tarvix (<< 0.6.0)")
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "tarvix (<< 0.6.0)")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME tarvix)
string(CONCAT CPACK_DEBIAN_GUI_DESCRIPTION
    "shows a quantity of data in 28 units at once\n"
    "Tarvix is a small desktop utility that shows one quantity of data in 28 units\n"
    "at once: bytes, KiB to TiB, KB to TB, bits, KiBit to TiBit, and the capacities\n"
    "of CDs, DVDs, DVD-RAM, Blu-Ray, HD-DVD and the 1.44 MiB floppy. Type a value\n"
    "into any field and every other field shows the same quantity in its own unit;\n"
    "drop files and folders on the window to get their total size; copy the 28-line\n"
    "report or save it to a file. The package tarvix-cli does the same in a\n"
    "terminal.")
# The window asks for its fonts by name, and its icon needs the hicolor theme that desktops
# look icons up in. Qt's X11 platform plugin ships in libqt6gui6 itself, which shlibdeps
# already names; its Wayland plugin, for desktops without XWayland, is recommended.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2, hicolor-icon-theme")
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "tarvix-cli, qt6-wayland")

include(CPack)
