# SPDX-License-Identifier: MIT
# The texts that say how many units there are (README, manual pages, package descriptions, the
# help) say as many as the expected table holds (UNITS, the folder of its lists).
cmake_policy(VERSION 3.25)
file(STRINGS ${UNITS}/report-order units)
list(LENGTH units count)

set(texts README.md ARCHITECTURE.md CONTRIBUTING.md CMakeLists.txt cmake/Packaging.cmake
    cli/options.cpp resources/tarvix.1.in resources/tarvix-cli.1.in
    resources/org.example.tarvix.desktop resources/org.example.tarvix.metainfo.xml.in)
set(seen 0)
foreach(text IN LISTS texts)
    file(READ ${SOURCE}/${text} content)
    # "28 units", "28-line", "28\-line" (roff), "28 lines", "28 fields", "28 field texts"
    string(REGEX MATCHALL "(^|[^0-9,.])[0-9]+( units|-line|\\\\-line| lines| fields| field texts)" counts
        "${content}")
    foreach(found IN LISTS counts)
        math(EXPR seen "${seen} + 1")
        string(REGEX MATCH "[0-9]+" number "${found}")
        if(NOT number EQUAL count)
            list(APPEND wrong "${text}: '${found}'")
        endif()
    endforeach()
endforeach()
if(seen EQUAL 0)
    message(FATAL_ERROR "no text counts the units: the pattern no longer reads them")
endif()
if(wrong)
    string(REPLACE ";" "\n" wrong "${wrong}")
    message(FATAL_ERROR "these texts do not count ${count} units:\n${wrong}")
endif()
