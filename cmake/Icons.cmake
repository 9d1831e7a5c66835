# SPDX-License-Identifier: MIT
# The program's icon in every size of the hicolor theme, rendered from its SVG at build time.
# The window's own icon takes the small ones: each size given to it goes into the window's X
# property, and launchers take the large ones from the icon theme.
set(TARVIX_ICON_SIZES 16 24 32 48 64 128 256 512)
set(TARVIX_WINDOW_ICON_SIZES 16 24 32 48 64)
set(TARVIX_ICON_DIR ${PROJECT_BINARY_DIR}/icons)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(svg ${PROJECT_SOURCE_DIR}/resources/tarvix.svg)
file(MAKE_DIRECTORY ${TARVIX_ICON_DIR})
foreach(size IN LISTS TARVIX_ICON_SIZES)
    set(png ${TARVIX_ICON_DIR}/${size}x${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Rendering the ${size} x ${size} icon"
        VERBATIM)
    list(APPEND TARVIX_ICON_FILES ${png})
endforeach()
add_custom_target(icons ALL DEPENDS ${TARVIX_ICON_FILES})
