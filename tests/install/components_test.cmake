# SPDX-License-Identifier: MIT
# Each file the build installs belongs to the package that should hold it: an install rule
# without a component would be left out of both packages, and a file of the window's in
# tarvix-cli would pull the window's libraries onto servers.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})

# installed(OUT [--component NAME]): the files installed, relative to the prefix.
function(installed out)
    set(prefix ${WORK}/${out})
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} ${ARGN}
        OUTPUT_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cmake --install ${ARGN} exited with ${rc}")
    endif()
    file(GLOB_RECURSE files RELATIVE ${prefix} ${prefix}/*)
    list(SORT files)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

installed(all)
installed(cli --component cli)
installed(gui --component gui)

set(both ${cli} ${gui})
list(SORT both)
if(NOT both STREQUAL all)
    message(FATAL_ERROR "the components hold\n  ${both}\nthe whole installation\n  ${all}")
endif()

# expect(COMPONENT PATTERN PRESENT): some file of COMPONENT matches the regular expression, or
# none does.
function(expect component pattern present)
    list(FILTER ${component} INCLUDE REGEX "${pattern}")
    if(present AND NOT ${component})
        message(FATAL_ERROR "the ${component} component has no file matching ${pattern}")
    elseif(NOT present AND ${component})
        message(FATAL_ERROR "the ${component} component holds ${${component}}")
    endif()
endfunction()

foreach(pattern
        "^bin/tarvix-cli$" "^share/man/man1/tarvix-cli\\.1\\.gz$"
        "^share/bash-completion/" "^share/zsh/" "^share/fish/"
        "^share/doc/tarvix-cli/copyright$" "^share/doc/tarvix-cli/changelog\\.gz$")
    expect(cli "${pattern}" TRUE)
    expect(gui "${pattern}" FALSE)
endforeach()
foreach(pattern
        "^bin/tarvix$" "^share/man/man1/tarvix\\.1\\.gz$" "^share/applications/"
        "^share/icons/" "^share/metainfo/"
        "^share/doc/tarvix/copyright$" "^share/doc/tarvix/changelog\\.gz$")
    expect(gui "${pattern}" TRUE)
    expect(cli "${pattern}" FALSE)
endforeach()
