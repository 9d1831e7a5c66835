#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window on a Wayland compositor with no X display: the program picks Wayland, shows
# its window titled "Tarvix" with content, and runs until it is ended. The client's own
# protocol log (WAYLAND_DEBUG) shows what it asked of the compositor.
# Usage: wayland.sh TARVIX-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=tarvix-e2e
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" weston --no-config --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    >"$runtime/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" ${app_pid:+"$app_pid"} 2>/dev/null || true; rm -rf "$runtime"' EXIT

wait_for_weston

env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client "$1" 2>"$runtime/app.log" &
app_pid=$!

shown() {
    grep -q 'xdg_toplevel@[0-9]*\.set_title("Tarvix")' "$runtime/app.log" &&
        grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$runtime/app.log"
}
deadline=$((SECONDS + 60))
until shown; do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(grep -v '^\[' "$runtime/app.log")"
    ((SECONDS < deadline)) || fail "no window titled Tarvix was shown"
    sleep 0.1
done

# Still running a while later, it is ended as a session's end ends it.
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the program ended by itself"
kill -TERM "$app_pid"
code=0
wait "$app_pid" || code=$?
[[ $code == 143 ]] || fail "exit code $code, not that of SIGTERM"
echo "PASS: the window ran on Wayland until it was ended"
