#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the completion scripts with `cmake --install` into a scratch prefix and, from where
# they land, loads each in its own shell and asks it to complete a few command lines.
# Usage: completion_test.sh BUILD-DIR FOLDER-OF-tarvix-cli
set -euo pipefail

build=$1
export PATH=$2:$PATH
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
mkdir "$prefix/paths" && touch "$prefix/paths/file-one"
failed=0

# expect SHELL LINE WANTED...: what SHELL offers for LINE holds every WANTED, one a line.
expect() {
    local shell=$1 line=$2 offered
    shift 2
    offered=$(complete_in_"$shell" "$line" | tr -d '\r' | sed 's/\t.*//' | sort -u)
    for wanted in "$@"; do
        if ! grep -qxF -- "$wanted" <<<"$offered"; then
            echo "FAIL: $shell offers no '$wanted' for '$line'; it offers:" $offered
            failed=1
        fi
    done
}

# The words of line as bash splits a command line, one a line: at blanks that stand outside
# quotes and after no backslash, which stay in the words; a blank at the end starts an empty one.
bash_words() {
    local line=$1 word="" quote="" escaped=false c k
    for ((k = 0; k < ${#line}; k++)); do
        c=${line:k:1}
        if $escaped; then
            word+=$c escaped=false
        elif [[ -n $quote ]]; then
            word+=$c
            [[ $c == "$quote" ]] && quote=""
        elif [[ $c == '\' ]]; then
            word+=$c escaped=true
        elif [[ $c == '"' || $c == "'" ]]; then
            word+=$c quote=$c
        elif [[ $c == " " ]]; then
            printf '%s\n' "$word"
            word=""
        else
            word+=$c
        fi
    done
    printf '%s\n' "$word"
}

complete_in_bash() {
    local words
    mapfile -t words < <(bash_words "$1")
    bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        COMP_LINE=$2 COMP_POINT=${#2}
        shift 2
        COMP_WORDS=("$@") COMP_CWORD=$(($# - 1))
        _tarvix_cli tarvix-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' - "$share/bash-completion/completions/tarvix-cli" "$1" \
        "${words[@]}"
}

# fish names its own vendor folder; the script is loaded from the installed file.
complete_in_fish() {
    fish --no-config -c 'source $argv[1]; complete -C $argv[2]' \
        "$share/fish/vendor_completions.d/tarvix-cli.fish" "$1"
}

# zsh completes only in an interactive shell: one runs on a pseudo-terminal (zpty), its compadd
# also prints what it is given; the terminal ends lines in "\r\n".
complete_in_zsh() {
    timeout 30 zsh -f -c '
        zmodload zsh/zpty
        zpty shell zsh -f -i
        zpty -w shell "PS1=; fpath=($1 \$fpath); autoload -U compinit; compinit -u -d $2/zcompdump"
        zpty -w shell "compadd() { builtin compadd -O hits \"\$@\"; print -rl -- \"<hit>\"\${^hits}; builtin compadd \"\$@\" }"
        zpty -w shell "comppostfuncs=(completed); completed() { print \"<completed>\" }"
        zpty -w shell "print ready"
        zpty -r shell line "*ready*"
        zpty -n -w shell "$3"$'"'\t'"'
        zpty -r shell output "*<completed>*"
        for line in ${(f)output}; do
            [[ $line == *"<hit>"* ]] && print -r -- "${line#*<hit>}"
        done
        zpty -d shell' - "$share/zsh/vendor-completions" "$prefix" "$1"
}

for shell in bash zsh fish; do
    expect "$shell" "tarvix-cli --to Ki" KiB Kibit KibiByte
    expect "$shell" "tarvix-cli --no" --no-progress
    expect "$shell" "tarvix-cli --measure --di" --disk-use
    expect "$shell" "tarvix-cli --measure -" -x --one-file-system --links-once --no-progress
    # The list of --to is no VALUE: the UNIT still follows the VALUE.
    expect "$shell" "tarvix-cli --to KiB 1 Mi" MiB MiBit
    expect "$shell" "tarvix-cli --to KiB,B 1 --json Mi" MiB MiBit
    expect "$shell" "tarvix-cli 1 --to KiB Mi" MiB MiBit
    expect "$shell" "tarvix-cli --measure --pl" --plan
    expect "$shell" "tarvix-cli --measure -" --fits --whole --reserve
    expect "$shell" "tarvix-cli --measure --plan DV" DVD+R DVD-RAM
    expect "$shell" "tarvix-cli --measure --fits b" bd bd-dl
done
expect bash "tarvix-cli --to KiB,Me" KiB,MegaByte
expect fish "tarvix-cli --to KiB,Me" KiB,MegaByte
expect zsh "tarvix-cli --to KiB,Me" MegaByte # zsh keeps the list's head itself
expect bash "tarvix-cli 1 dvd+" "DVD+R" 'DVD+R\ DL'
expect fish "tarvix-cli 1 dvd+" "DVD+R" "DVD+R DL"
expect zsh "tarvix-cli 1 dvd+" "DVD+R" "DVD+R DL"
# Completion goes on wherever the user is on the line: after the operands, inside a --to list,
# after a list, and after an escaped or a quoted space.
for shell in bash zsh fish; do
    expect "$shell" "tarvix-cli 4.7 GB --to Ki" KiB KibiByte
    expect "$shell" "tarvix-cli 4.7 GB --j" --json
    expect "$shell" "tarvix-cli --to DVD+R,KiB 1 Gi" GiB GibiByte
done
expect bash "tarvix-cli 1 KiB --to B,Mi" B,MiB B,MiBit
expect fish "tarvix-cli 1 KiB --to B,Mi" B,MiB B,MiBit
expect zsh "tarvix-cli 1 KiB --to B,Mi" MiB MiBit
expect bash 'tarvix-cli --to DVD+R\ ' 'DVD+R\ DL'
expect bash 'tarvix-cli --to KiB,DVD+R\ ' 'KiB,DVD+R\ DL'
expect bash 'tarvix-cli --to "DVD+R ' 'DVD+R\ DL'
expect bash 'tarvix-cli --to DVD+R\ DL 1 Gi' GiB GibiByte
expect fish 'tarvix-cli --to DVD+R\ ' 'DVD+R DL'
expect fish 'tarvix-cli --to "DVD+R ' 'DVD+R DL'
expect zsh 'tarvix-cli --to DVD+R\ ' 'DVD+R DL'
expect zsh 'tarvix-cli --to DVD+R\ DL 1 Gi' GiB GibiByte
expect bash "tarvix-cli --measure $prefix/paths/fi" "$prefix/paths/file-one"
expect fish "tarvix-cli --measure $prefix/paths/fi" "$prefix/paths/file-one"
expect zsh "tarvix-cli --measure $prefix/paths/fi" "file-one"
exit $failed
