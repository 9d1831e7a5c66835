# SPDX-License-Identifier: MIT
# `cpack` (the `package` target) builds the Debian package from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvix)
set(CPACK_PACKAGE_VENDOR "The Tarvix developers")
set(CPACK_PACKAGE_CONTACT "The Tarvix developers <tarvix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shows a quantity of data in 28 units at once")
# Lines of Debian's long description: at most 80 columns each.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tarvix is a small desktop utility that shows one quantity of data in 28 units\n"
    "at once: bytes, KiB to TiB, KB to TB, bits, KiBit to TiBit, and the capacities\n"
    "of CDs, DVDs, DVD-RAM, Blu-Ray, HD-DVD and the 1.44 MiB floppy. Type a value\n"
    "into any field and every other field shows the same quantity in its own unit;\n"
    "drop files and folders on the window to get their total size; copy the 28-line\n"
    "report or save it to a file. tarvix-cli does the same in a terminal.")
set(CPACK_TARVIX_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the Qt and C++ runtime libraries the programs link. The window asks
# for its fonts by name, and its icon needs the hicolor theme that desktops look icons up in.
# Qt's X11 platform plugin ships in libqt6gui6 itself, which shlibdeps already names; its
# Wayland plugin, for desktops without XWayland, is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)

include(CPack)
