# SPDX-License-Identifier: MIT
# Runs the built tarvix-cli (path in CLI) and checks what reaches stdout, stderr and the exit code;
# UNITS is the folder of the expected units' lists.

file(STRINGS ${UNITS}/report-order units)
list(LENGTH units unit_count)

execute_process(COMMAND ${CLI} 1 KiB RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "Bytes:      1024\nKibiBytes:  1\n" at)
string(REGEX MATCHALL "\n" feeds "${out}")
list(LENGTH feeds lines)
if(NOT status EQUAL 0 OR NOT at EQUAL 0 OR NOT lines EQUAL unit_count OR out MATCHES "\n\n$"
    OR NOT err STREQUAL "")
    message(FATAL_ERROR "tarvix-cli 1 KiB: exit ${status}, ${lines} lines\n${out}\nstderr: ${err}")
endif()

execute_process(COMMAND ${CLI} 1.5 Byte RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "^tarvix-cli: conversion 1.5\ntarvix-cli: [^\n]+\n$")
    message(FATAL_ERROR "tarvix-cli 1.5 Byte: exit ${status}\n${out}\nstderr: ${err}")
endif()

# Output lost to a full disk is an error, not a success.
execute_process(COMMAND ${CLI} 1 KiB OUTPUT_FILE /dev/full RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err MATCHES "cannot write")
    message(FATAL_ERROR "tarvix-cli 1 KiB > /dev/full: exit ${status}\nstderr: ${err}")
endif()

# A file-size limit is a write error like any other, not a signal that kills the program.
find_program(PRLIMIT prlimit REQUIRED)
execute_process(COMMAND ${PRLIMIT} --fsize=100 ${CLI} 1 KiB
    OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/limited.txt RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err STREQUAL "tarvix-cli: cannot write the output\n")
    message(FATAL_ERROR "tarvix-cli 1 KiB under a 100-byte file limit: exit ${status}\nstderr: ${err}")
endif()

# With SIGPIPE ignored, as services and job runners run, endless lines into a reader that has
# gone, or into a full disk, stop at the first write that fails.
foreach(sink "| head -n 1 >/dev/null" ">/dev/full")
    execute_process(COMMAND sh -c "trap '' PIPE; yes '1 KiB' | '${CLI}' - --to B ${sink}"
        TIMEOUT 20 RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0 AND NOT status EQUAL 1 OR NOT err MATCHES "tarvix-cli: cannot write the output\n")
        message(FATAL_ERROR "yes | tarvix-cli - ${sink}: exit ${status}\nstderr: ${err}")
    endif()
endforeach()

# Standard input that cannot be read is named, after the lines read before it are answered.
foreach(input "< /" "<&-")
    execute_process(COMMAND sh -c "'${CLI}' - ${input}" TIMEOUT 20
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 1 OR NOT out STREQUAL ""
        OR NOT err MATCHES "^tarvix-cli: cannot read standard input: [^\n]+\n$")
        message(FATAL_ERROR "tarvix-cli - ${input}: exit ${status}\n${out}\nstderr: ${err}")
    endif()
endforeach()
