# SPDX-License-Identifier: MIT
# The manual page keeps up with the program: every option that `tarvix-cli --help` names and
# every unit name and symbol that `tarvix-cli --units` lists appears in it as a word.
cmake_policy(VERSION 3.25)
foreach(command --help --units)
    execute_process(COMMAND ${CLI} ${command} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "tarvix-cli ${command} exited with ${rc}")
    endif()
    string(REPLACE "-" "_" name "${command}")
    set(output${name} "${out}")
endforeach()

file(READ ${PAGE} page)
# roff writes a hyphen that must not become a dash as \-.
string(REPLACE "\\-" "-" page "${page}")

# An unbalanced "[" would keep a CMake list from splitting.
string(REPLACE "[" " " help "${output__help}")
string(REGEX MATCHALL "[ ,|]--?[a-z][a-z0-9-]*" options "${help}")
list(TRANSFORM options REPLACE "^[ ,|]" "")
string(REPLACE "\n" ";" rows "${output__units}")
list(POP_FRONT rows)
foreach(row IN LISTS rows)
    # Columns stand two or more spaces apart: the name, the symbols (", " between them) where
    # there are any, the report label and the size in bytes.
    string(REGEX REPLACE "   *" ";" columns "${row}")
    list(POP_BACK columns)
    string(REPLACE ", " ";" columns "${columns}")
    list(APPEND units ${columns})
endforeach()

set(words ${options} ${units})
list(REMOVE_DUPLICATES words)
list(LENGTH units unit_words)
if(NOT options OR unit_words LESS 28)
    message(FATAL_ERROR "could not read the options or units: '${options}' '${units}'")
endif()
foreach(word IN LISTS words)
    string(REGEX REPLACE "([+.])" "\\\\\\1" pattern "${word}")
    if(NOT page MATCHES "(^|[^A-Za-z0-9-])${pattern}([^A-Za-z0-9-]|$)")
        list(APPEND missing ${word})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "the manual page does not mention: ${missing}")
endif()
