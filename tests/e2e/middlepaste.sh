#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A middle click into the real window's Byte field pastes another program's X selection in place
# of the field's "0", read as the number it is and cut to the field's 19 characters: a 25-digit
# selection grouped by spaces leaves its first 19 digits, where pasting it beside the "0" would
# leave a text that is no number. Copy All then shows what the fields hold.
# Usage: middlepaste.sh TARVIX-BINARY TARVIX-CLI-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

start_app "$1"
window=$(wait_for_window)

# Another program owns the PRIMARY selection, as after selecting text in a terminal.
selection='1 234 567 890 123 456 789 012 345'
printf '%s' "$selection" | xclip -quiet -selection primary >/dev/null 2>&1 &
selection_pid=$!
trap 'kill "$app_pid" "$selection_pid" 2>/dev/null || true' EXIT
deadline=$((SECONDS + 30))
until [[ $(xclip -o -selection primary 2>/dev/null) == "$selection" ]]; do
    ((SECONDS < deadline)) || fail "the X selection was never offered"
    sleep 0.1
done

# The controls' centres in the client area: the Byte field and the Copy All button.
xdotool mousemove --sync --window "$window" 84 38 click 2
xdotool mousemove --sync --window "$window" 460 340 click 1

deadline=$((SECONDS + 30))
until copied=$(xclip -o -selection clipboard 2>/dev/null) && [[ $copied == Bytes:* ]]; do
    ((SECONDS < deadline)) || fail "no report reached the clipboard"
    sleep 0.1
done
[[ $copied == "$("$2" 1234567890123456789 B)" ]] ||
    fail "the report begins '${copied%%$'\n'*}', not with the selection's first 19 digits"

kill "$selection_pid" 2>/dev/null || true
close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: the middle click pasted the selection's first 19 digits"
