#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window under a window manager that offers full screen to a window of fixed size: the
# window turns the state away and keeps its size and place. Usage: fullscreen.sh TARVIX-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

start_openbox
cleanup() {
    kill "${app_pid:-}" "$wm_pid" 2>/dev/null || true
    rm -f "$config"
}
trap cleanup EXIT

corner() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x "," y }'; }
windowed() { ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q =; }
at() { [[ $(corner "$1") == "$2" ]]; }

wait_until "no window manager started" wmctrl -m >/dev/null 2>&1
start_app "$1"
trap cleanup EXIT
window=$(wait_for_window)
wait_until "the window manager did not frame the window" framed "$window"
placed=$(corner "$window")

wmctrl -i -r "$window" -b add,fullscreen
# The window manager's answer first, then the window's.
sleep 0.5
wait_until "the window stayed full screen" windowed "$window"
wait_until "the window did not return to $placed" at "$window" "$placed"
size=$(client_size "$window")
[[ $size == 614x355 ]] || fail "client area is $size, not 614x355"

close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: full screen turned away, client area $size at $placed"
