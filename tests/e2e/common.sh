# SPDX-License-Identifier: MIT
# Helpers for end-to-end tests of the real binary on an X server (xvfb-run). Every wait polls
# against a deadline, so a slow machine only takes longer.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits until the command succeeds, or fails with the message.
wait_until() {
    local message=$1 deadline=$((SECONDS + 30))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || fail "$message"
        sleep 0.1
    done
}

# Starts openbox with an empty configuration, so no key or mouse binding makes a clicked window
# active by itself; sets config (the file to remove) and wm_pid.
start_openbox() {
    config=$(mktemp --suffix=.xml)
    echo '<openbox_config xmlns="http://openbox.org/3.4/rc"/>' >"$config"
    openbox --config-file "$config" &
    wm_pid=$!
}

# Waits until the weston of weston_pid has made its socket in $runtime, or fails with its log.
wait_for_weston() {
    local deadline=$((SECONDS + 60))
    until [[ -S $runtime/$socket ]]; do
        kill -0 "$weston_pid" 2>/dev/null || fail "weston ended: $(cat "$runtime/weston.log")"
        ((SECONDS < deadline)) || fail "weston made no socket"
        sleep 0.1
    done
}

# Starts the program in the background; sets app_pid.
start_app() {
    "$@" &
    app_pid=$!
    trap 'kill "$app_pid" 2>/dev/null || true' EXIT
}

# Prints the id of the program's visible window titled "Tarvix" once it is mapped.
wait_for_window() {
    local deadline=$((SECONDS + 60)) id
    while ((SECONDS < deadline)); do
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
        id=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Tarvix$' 2>/dev/null | head -n 1)
        if [[ -n $id ]]; then
            echo "$id"
            return
        fi
        sleep 0.1
    done
    fail "no window titled Tarvix appeared"
}

# Prints the width and height of a window's client area.
client_size() {
    xwininfo -id "$1" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }'
}

# Asks a window to close as a window manager's close button does.
close_window() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/wmdelete.py" "$1"
}

# Waits for the program to end; sets app_code to its exit code.
wait_for_exit() {
    local deadline=$((SECONDS + 60))
    while kill -0 "$app_pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the program did not end"
        sleep 0.1
    done
    app_code=0
    wait "$app_pid" || app_code=$?
    trap - EXIT
}
