# SPDX-License-Identifier: MIT
# bash completion for tarvix-cli: options, unit spellings (after --to, and as the UNIT after a
# VALUE) and paths after --measure.

# Every spelling that `tarvix-cli --units` lists, one a line; its columns stand two or more
# spaces apart, symbols ", " apart, and the last column is the size.
_tarvix_cli_spellings()
{
    "$1" --units 2>/dev/null | awk -F '   *' 'NR > 1 {
        for (i = 1; i < NF; i++) {
            n = split($i, spelling, ", ")
            for (j = 1; j <= n; j++)
                print spelling[j]
        }
    }'
}

# Fills COMPREPLY with the spellings that begin like the last item of the list in $2, letter
# case aside, with the items before it.
_tarvix_cli_units()
{
    # What was typed, its quotes and backslashes taken away: no spelling holds any.
    local cli=$1 list=$2 done="" spelling
    list=${list//\\/}
    list=${list//\"/}
    list=${list//\'/}
    [[ $list == *,* ]] && done=${list%,*},
    local partial=${list##*,}
    COMPREPLY=()
    while IFS= read -r spelling; do
        local item=$done$spelling
        [[ ${spelling,,} == "${partial,,}"* ]] && COMPREPLY+=("${item// /\\ }")
    done < <(_tarvix_cli_spellings "$cli")
}

_tarvix_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    if [[ $prev == --to || $prev == --from ]]; then
        _tarvix_cli_units "${words[0]}" "$cur"
        return
    fi
    if [[ $prev == --files0-from ]]; then
        _filedir
        return
    fi
    # A disc, or a size such as "25 MB" that the user types.
    if [[ $prev == --fits || $prev == --plan ]]; then
        COMPREPLY=($(compgen -W "CD74 CD80 DVD+R DVD-R DVDPDL DVDMDL DVD-RAM DVDRAMDL bd bd-dl
            Floppy HD-DVD HDDVDDL HD-DVD-RAM" -- "$cur"))
        return
    fi
    [[ $prev == --digits || $prev == --field || $prev == --reserve ]] && return
    $split && return

    local i measure=false operands=0 ended=false
    for ((i = 1; i < cword; i++)); do
        if ! $ended; then
            case ${words[i]} in
                --) ended=true && continue ;;
                --measure) measure=true && continue ;;
                --to | --digits | --field | --from | --files0-from | --fits | --plan | --reserve)
                    ((i += 1)) && continue ;;
                -?*) continue ;;
            esac
        fi
        ((operands += 1))
    done

    if [[ $cur == -* ]] && ! $ended; then
        COMPREPLY=($(compgen -W '--to --json --digits --exact --field --from --measure --links-once --disk-use -x
            --one-file-system --no-progress --each --files0-from --fits --plan --whole --reserve
            -0 --null -h --human --units --help
            --version --' -- "$cur"))
    elif $measure; then
        _filedir
    elif ((operands == 1)); then
        _tarvix_cli_units "${words[0]}" "$cur"
    fi
}
complete -F _tarvix_cli tarvix-cli
