#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A middle click into the real window's Byte field pastes another program's X selection, cut to
# the field's 19 characters: a 25-digit selection pasted after the field's "0" leaves 19 zeros,
# where an uncut paste would leave 26 characters worth 1 byte. Copy All then shows what the fields
# hold. Usage: middlepaste.sh TARVIX-BINARY TARVIX-CLI-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

start_app "$1"
window=$(wait_for_window)

# Another program owns the PRIMARY selection, as after selecting text in a terminal.
printf '0000000000000000000000001' | xclip -quiet -selection primary >/dev/null 2>&1 &
selection_pid=$!
trap 'kill "$app_pid" "$selection_pid" 2>/dev/null || true' EXIT
deadline=$((SECONDS + 30))
until [[ $(xclip -o -selection primary 2>/dev/null) == 0000000000000000000000001 ]]; do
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
[[ $copied == "$("$2" 0000000000000000000 B)" ]] ||
    fail "the report begins '${copied%%$'\n'*}', not with the Byte field's 19 zeros"

kill "$selection_pid" 2>/dev/null || true
close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: the middle click pasted the first 19 characters"
