#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drags from another program (XDND) onto the real window: one that rests on the window is asked
# for its files before the drop, and its drop shows the total that tarvix-cli measures; one that
# leaves changes nothing; one that hands over its files only at the drop is measured from the
# drop. Usage: dragwalk.sh TARVIX-BINARY TARVIX-CLI-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=1000
for tree in hovered left late; do
    mkdir -p "$work/$tree/sub"
    truncate -s "$((size += 1000))" "$work/$tree/a"
    truncate -s 7 "$work/$tree/sub/.b"
done

start_app "$1"
trap 'kill "$app_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
window=$(wait_for_window)

drag() { python3 "$(dirname "$0")/xdnddrop.py" "$@" 2>"$work/asked" >/dev/null; }

# The report that Copy All puts on the clipboard is the one tarvix-cli prints for what was dropped.
expect_report_of() {
    local expected copied deadline=$((SECONDS + 30))
    expected=$("$2" --measure "$1")
    xdotool mousemove --window "$window" 460 340 click 1 # no --sync: it may be there already
    until copied=$(xclip -o -selection clipboard 2>/dev/null) && [[ $copied == "$expected" ]]; do
        ((SECONDS < deadline)) || fail "$3: the clipboard holds '${copied:-nothing}'"
        sleep 0.1
    done
}

drag --hover 1 "$window" 186 12 "$work/hovered"
grep -q "asked [1-9][0-9]* times before the drop" "$work/asked" \
    || fail "the window did not ask for the files during the drag: $(cat "$work/asked")"
expect_report_of "$work/hovered" "$2" "after a drag that rested on the window"

drag --hover 0.5 --leave "$window" 186 12 "$work/left"
grep -q "asked [1-9][0-9]* times before the leave" "$work/asked" \
    || fail "the window did not ask for the files of the drag that left"
expect_report_of "$work/hovered" "$2" "after a drag that left"

drag --hover 0.5 --late "$window" 186 12 "$work/late"
expect_report_of "$work/late" "$2" "after a drag that handed over its files only at the drop"

close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: drags measured before their drop, left, and handed over late"
