# SPDX-License-Identifier: MIT
# Run by cpack on the staged files, one folder per component: strips the programs as Debian
# strips its own, symbols and also the compiler's .comment and .note sections, which nothing at
# run time reads.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    set(bin "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}/bin")
    file(GLOB programs "${bin}/*")
    if(NOT programs)
        message(FATAL_ERROR "no programs to strip in ${bin}")
    endif()
    foreach(program IN LISTS programs)
        execute_process(COMMAND ${CPACK_TARVIX_STRIP} --remove-section=.comment
            --remove-section=.note ${program} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endforeach()
