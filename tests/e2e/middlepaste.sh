#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A middle click into the real window's Byte field pastes another program's X selection in place
# of the field's "0", read as the number it is: a selection grouped by spaces that fits the
# field's 19 characters once read goes in whole, and a 25-digit one, which would not, is refused
# with the error dialog and leaves the field as it was, where cutting it would leave another
# number. Copy All shows what the fields hold.
# Usage: middlepaste.sh TARVIX-BINARY TARVIX-CLI-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

start_app "$1"
window=$(wait_for_window)
selection_pid=
trap 'kill "$app_pid" $selection_pid 2>/dev/null || true' EXIT

# Another program owns the PRIMARY selection, as after selecting text in a terminal.
offer_selection() {
    [[ -z $selection_pid ]] || kill "$selection_pid" 2>/dev/null || true
    printf '%s' "$1" | xclip -quiet -selection primary >/dev/null 2>&1 &
    selection_pid=$!
    wait_until "the X selection '$1' was never offered" \
        bash -c '[[ $(xclip -o -selection primary 2>/dev/null) == "$0" ]]' "$1"
}

# The controls' centres in the client area: the Byte field and the Copy All button. Sets report.
paste_and_copy() {
    printf 'not the report' | xclip -selection clipboard
    xdotool mousemove --sync --window "$window" 84 38 click 2
    if [[ ${1-} == refused ]]; then
        dialog=
        find_dialog() {
            dialog=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Tarvix$' \
                2>/dev/null | grep -vx "$window" | head -n 1)
            [[ -n $dialog ]]
        }
        wait_until "no error dialog refused the paste" find_dialog
        close_window "$dialog" # as Continue
        wait_until "the error dialog did not close" \
            bash -c "! xwininfo -id $dialog 2>/dev/null | grep -q IsViewable"
    fi
    xdotool mousemove --sync --window "$window" 460 340 click 1
    local deadline=$((SECONDS + 30))
    until report=$(xclip -o -selection clipboard 2>/dev/null) && [[ $report == Bytes:* ]]; do
        ((SECONDS < deadline)) || fail "no report reached the clipboard"
        sleep 0.1
    done
}

offer_selection '1 234 567 890 123 456 789 012 345'
paste_and_copy refused
[[ $report == "$("$2" 0 B)" ]] ||
    fail "after the refused paste the report begins '${report%%$'\n'*}', not with 0 bytes"

offer_selection '1 234 567 890 123 456 789'
paste_and_copy
[[ $report == "$("$2" 1234567890123456789 B)" ]] ||
    fail "the report begins '${report%%$'\n'*}', not with the selection's 19 digits"

kill "$selection_pid" 2>/dev/null || true
close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: the middle click refused the 25-digit selection and pasted the 19-digit one whole"
