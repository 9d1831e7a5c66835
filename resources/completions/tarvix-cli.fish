# SPDX-License-Identifier: MIT
# fish completion for tarvix-cli: options, unit spellings (after --to, and as the UNIT after a
# VALUE) and paths after --measure.

# Every spelling that `tarvix-cli --units` lists, after the items of the list being typed;
# its columns stand two or more spaces apart, symbols ", " apart, and the last column is the
# size.
function __tarvix_cli_units
    set -l list (commandline -ct | string replace -r '^--to=' '')
    set -l done (string match -r '^.*,' -- $list)
    set -l cli (commandline -opc)[1]
    $cli --units 2>/dev/null | awk -F '   *' 'NR > 1 {
        for (i = 1; i < NF; i++) {
            n = split($i, spelling, ", ")
            for (j = 1; j <= n; j++)
                print spelling[j]
        }
    }' | string replace -r '^' -- "$done"
end

# The first operand is a VALUE, the second its UNIT; --measure takes paths instead.
function __tarvix_cli_wants_unit
    set -l operands 0
    set -l words (commandline -opc)[2..-1]
    set -l skip 0
    for word in $words
        if test $skip -eq 1
            set skip 0
        else if contains -- "$word" --to --digits --field --from --files0-from --fits --plan --reserve
            set skip 1
        else if test "$word" = --measure
            return 1
        else if not string match -q -- '-?*' $word
            set operands (math $operands + 1)
        end
    end
    test $operands -eq 1
end

# The discs; a size such as "25 MB" is typed.
set -g __tarvix_cli_media CD74 CD80 DVD+R DVD-R DVDPDL DVDMDL DVD-RAM DVDRAMDL bd bd-dl Floppy \
    HD-DVD HDDVDDL HD-DVD-RAM

complete -c tarvix-cli -f
complete -c tarvix-cli -l to -x -a '(__tarvix_cli_units)' -d "print only these units' texts"
complete -c tarvix-cli -l json -d 'print one JSON object'
complete -c tarvix-cli -l digits -x -d 'write each value to N significant digits'
complete -c tarvix-cli -l exact -d 'write each value exactly'
complete -c tarvix-cli -l field -x -d 'convert this field of each line of -'
complete -c tarvix-cli -l from -x -a '(__tarvix_cli_units)' -d 'the unit of a VALUE of - that has none'
complete -c tarvix-cli -l measure -d 'measure the PATHs'
complete -c tarvix-cli -l links-once -d 'count a file of several names once'
complete -c tarvix-cli -l disk-use -d 'count the space on disk, as du does'
complete -c tarvix-cli -s x -l one-file-system -d 'enter no folder on another file system'
complete -c tarvix-cli -l no-progress -d 'show no progress line'
complete -c tarvix-cli -l each -d 'a line for each PATH, then the total'
complete -c tarvix-cli -l files0-from -r -F -d 'measure the PATHs listed in F, apart by NULs'
complete -c tarvix-cli -l fits -x -a "$__tarvix_cli_media" -d 'whether the files fit on one medium'
complete -c tarvix-cli -l plan -x -a "$__tarvix_cli_media" -d 'which file goes on which medium'
complete -c tarvix-cli -l whole -d 'keep each PATH on one medium'
complete -c tarvix-cli -l reserve -x -d 'space kept on each medium for its file system'
complete -c tarvix-cli -s 0 -l null -d 'NUL-separated lists of the plan'
complete -c tarvix-cli -l units -d 'list every unit and its spellings'
complete -c tarvix-cli -s h -l human -d 'the total in KiB to TiB, as du -h'
complete -c tarvix-cli -l help -d 'show the help'
complete -c tarvix-cli -l version -d 'show the version'
complete -c tarvix-cli -n '__fish_seen_argument -l measure' -F
complete -c tarvix-cli -n __tarvix_cli_wants_unit -a '(__tarvix_cli_units)'
