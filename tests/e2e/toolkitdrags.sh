#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The pointer drags a folder from a GTK program and from a Qt program onto the real window and
# rests there for a second before it lets go: the window asks each for its files before the drop
# as well as at it, and shows the total that tarvix-cli measures.
# Usage: toolkitdrags.sh TARVIX-BINARY TARVIX-CLI-BINARY QT-DRAG-SOURCE
set -euo pipefail
source "$(dirname "$0")/common.sh"

work=$(mktemp -d)
cleanup() {
    kill "${app_pid:-}" "${source_pid:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_app "$1"
trap cleanup EXIT
window=$(wait_for_window)
xdotool windowmove --sync "$window" 300 0

# drag_from NAME SOURCE-COMMAND...: the source's window at the screen's corner, the drag from
# its middle to the window's empty spot beside the controls.
drag_from() {
    local name=$1 deadline=$((SECONDS + 30)) source_window expected copied
    shift
    mkdir -p "$work/$name/sub"
    truncate -s "$((RANDOM + 1000))" "$work/$name/a"
    truncate -s 7 "$work/$name/sub/.b"
    "$@" "$work/$name" >"$work/said" &
    source_pid=$!
    until grep -q ready "$work/said"; do
        ((SECONDS < deadline)) || fail "$name: the drag source did not start"
        sleep 0.1
    done
    source_window=$(xdotool search --sync --pid "$source_pid" --name '^drag source$' | head -n 1)
    xdotool windowmove --sync "$source_window" 0 0
    xdotool mousemove --sync 100 50 mousedown 1
    for x in 110 130 200 300 400 486; do
        xdotool mousemove --sync "$x" 12
        sleep 0.05
    done
    for i in $(seq 20); do # a second's rest, trembling by a pixel
        xdotool mousemove "$((486 + i % 2))" 12
        sleep 0.05
    done
    xdotool mouseup 1
    wait "$source_pid" || fail "$name: the drag source failed"
    grep -Eq "asked ([2-9]|[1-9][0-9]+) times" "$work/said" \
        || fail "$name: the window did not ask for the files before the drop: $(cat "$work/said")"
    expected=$("$CLI" --measure "$work/$name")
    # Copy All, again until the clipboard holds the report: it waits for no measuring.
    until xdotool mousemove --window "$window" 460 340 click 1 && sleep 0.2 \
        && copied=$(xclip -o -selection clipboard 2>/dev/null) && [[ $copied == "$expected" ]]; do
        ((SECONDS < deadline)) || fail "$name: the clipboard holds '${copied:-nothing}'"
    done
}

CLI=$2
drag_from gtk "$(dirname "$0")/gtkdragsource.py" # the system Python, which has GTK
drag_from qt "$3"

close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: drags from GTK and Qt measured before their drop"
