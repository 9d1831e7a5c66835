#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window under a window manager, kept on top while another program is active: a drop
# from another program that fails ends at once for the drag source, and its error dialog is
# transient for the main window and stacked above it. The window manager runs without mouse bindings, so that it does not make a
# clicked window active by itself.
# Usage: dialogowner.sh TARVIX-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

start_openbox
cleanup() {
    kill "${app_pid:-}" "${drop_pid:-}" "${other_pid:-}" "$wm_pid" 2>/dev/null || true
    rm -f "$config"
}
trap cleanup EXIT

active_window() { xprop -root _NET_ACTIVE_WINDOW | awk '{ print $NF }'; }
hex() { printf '0x%x' "$1"; }

wait_until "no window manager started" wmctrl -m >/dev/null 2>&1
start_app "$1"
trap cleanup EXIT
window=$(wait_for_window)

# Always on Top, at the check box's centre.
xdotool mousemove --sync --window "$window" 62 340 click 1
wait_until "the window did not go on top" \
    bash -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"

xmessage -xrm "*input: true" "another program" &
other_pid=$!
not_ours() { local active; active=$(active_window); [[ $active != 0x0 && $((active)) != "$window" ]]; }
wait_until "the other program did not become active" not_ours
# The toolkit gives a FocusIn that follows at once 400 ms before it counts the window inactive.
sleep 1

# A drop of a path that does not exist, from another program.
python3 "$(dirname "$0")/xdnddrop.py" "$window" 186 12 /nonexistent-path >/dev/null &
drop_pid=$!
dialog=
find_dialog() {
    dialog=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Tarvix$' 2>/dev/null \
        | grep -vx "$window" | head -n 1)
    [[ -n $dialog ]]
}
wait_until "no error dialog appeared" find_dialog

owner=$(xprop -id "$dialog" WM_TRANSIENT_FOR | awk '{ print $NF }')
[[ $((owner)) == "$window" ]] || fail "the dialog is transient for $owner, not $(hex "$window")"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
position() { local i=0 id; for id in $stacking; do ((id == $1)) && echo $i; ((i += 1)); done; }
below=$(position "$window")
above=$(position "$dialog")
[[ -n $below && -n $above ]] || fail "the stacking order $stacking lacks the window or the dialog"
((above > below)) || fail "the dialog is stacked below the window: $stacking"

# The drag source was told that the drop finished before the failure was answered.
wait_until "the drop did not finish while the dialog was open" bash -c "! kill -0 $drop_pid 2>/dev/null"
wait "$drop_pid" || fail "the drop failed"

close_window "$dialog"
wait_until "the dialog did not close" bash -c "! xwininfo -id $dialog 2>/dev/null | grep -q IsViewable"
close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: the error dialog is transient for $(hex "$window") and stacked above it"
