#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window on a real accessibility bus, as a screen reader finds it: the fields named for
# their units, each value spoken whole on focus, Copy All confirmed, the window active again
# after a dialog over it kept on top, and "File" a button whose press opens the file chooser.
# Usage: screenreader.sh TARVIX-BINARY TARVIX-CLI-BINARY UNIT-LISTS
set -euo pipefail
source "$(dirname "$0")/common.sh"

# A session bus of its own, which the accessibility bus is started from.
if [[ -z ${TARVIX_OWN_SESSION_BUS:-} ]]; then
    TARVIX_OWN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
tree="$(dirname "$0")/a11ytree.py"

# What a desktop does when a screen reader is turned on; it also starts the accessibility bus,
# which must be there before the program starts.
dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null

start_app "$1"
window=$(wait_for_window)

names=$("$tree" "$app_pid" fields)
expected=$(<"$3/spoken-names")
[[ $names == "$expected" ]] || fail "the fields are named"$'\n'"$names"

# On focus the whole value is spoken, also a value of one character.
xdotool windowfocus --sync "$window"
"$tree" "$app_pid" focus Bytes 0
xdotool type --delay 20 1024
"$tree" "$app_pid" focus Bytes 1024
"$tree" "$app_pid" notice "Copied $(wc -l <"$3/report-order") lines" xdotool key ctrl+shift+c

# Kept on top by the check box's own toggle action, then a dialog opened and closed: the window
# is active again, the focus where it was.
"$tree" "$app_pid" press "Always on Top" Toggle
"$tree" "$app_pid" focus Bytes 1024
xdotool key ctrl+o
chooser() { xdotool search --all --onlyvisible --pid "$app_pid" --name '^Open File$' 2>/dev/null; }
deadline=$((SECONDS + 60))
until chooser >/dev/null; do
    ((SECONDS < deadline)) || fail "Ctrl+O opened no file chooser"
    sleep 0.1
done
# Closed before the window, which ignores being closed while the chooser is open. The chooser
# may not listen yet when it appears.
while id=$(chooser); do
    ((SECONDS < deadline)) || fail "the file chooser did not close"
    close_window "$id"
    sleep 0.2
done
"$tree" "$app_pid" focus Bytes 1024

"$tree" "$app_pid" press "File: measure files"
until chooser >/dev/null; do
    ((SECONDS < deadline)) || fail "pressing File opened no file chooser"
    sleep 0.1
done
while id=$(chooser); do
    ((SECONDS < deadline)) || fail "the file chooser did not close"
    close_window "$id"
    sleep 0.2
done

close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: the fields named for their units, whole values spoken on focus, Copy All heard, the window active again after a dialog, File pressed opened the file chooser"
