#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copy All in the real window: after 1024 is typed into the Byte field, another program reads
# from the clipboard the report that tarvix-cli prints for 1024 bytes, a line for each unit
# without a line feed after the last. Usage: copyall.sh TARVIX-BINARY TARVIX-CLI-BINARY UNIT-LISTS
set -euo pipefail
source "$(dirname "$0")/common.sh"

start_app "$1"
window=$(wait_for_window)

# The controls' centres in the client area: the Byte field and the Copy All button.
xdotool mousemove --sync --window "$window" 84 38 click 1
xdotool type --delay 20 1024
xdotool mousemove --sync --window "$window" 460 340 click 1

expected=$("$2" 1024 B)
deadline=$((SECONDS + 30))
until copied=$(xclip -o -selection clipboard 2>/dev/null) && [[ $copied == "$expected" ]]; do
    ((SECONDS < deadline)) || fail "the clipboard holds '${copied:-nothing}', not the report"
    sleep 0.1
done
lines=$(xclip -o -selection clipboard | wc -l)
feeds=$(($(wc -l <"$3/report-order") - 1))
[[ $lines == "$feeds" ]] || fail "the clipboard text has $lines line feeds, not $feeds"

close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: the clipboard holds the report"
