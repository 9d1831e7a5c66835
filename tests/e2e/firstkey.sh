#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Typing 1024 into the real window as it starts, without a click, gives 1024 bytes: the field
# that has the focus takes the first digit in place of its zero. Copy All (Ctrl+Shift+C) then
# shows what the fields hold. Usage: firstkey.sh TARVIX-BINARY TARVIX-CLI-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

start_app "$1"
window=$(wait_for_window)

# The keyboard focus goes to the new window, as a window manager gives it; the bare X server
# leaves it with the window under the pointer.
xdotool windowfocus --sync "$window"
xdotool type --delay 20 1024
xdotool key ctrl+shift+c

expected=$("$2" 1024 B)
deadline=$((SECONDS + 30))
until copied=$(xclip -o -selection clipboard 2>/dev/null) && [[ $copied == "$expected" ]]; do
    ((SECONDS < deadline)) || fail "the report begins '${copied%%$'\n'*}', not with 1024 bytes"
    sleep 0.1
done

close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: the first keys typed after the start gave 1024 bytes"
