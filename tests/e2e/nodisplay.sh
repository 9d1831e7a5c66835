#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With no display to open, the real program says so in one line and ends with exit code 1,
# before a library or Qt can add lines of its own or abort: with neither DISPLAY nor
# WAYLAND_DISPLAY set, with both naming displays that are not there, without a runtime folder,
# with QT_QPA_PLATFORM naming platforms whose displays are not there, and with it naming a
# platform that Qt cannot start: no plugin of that name, or a frame buffer that is not there.
# Usage: nodisplay.sh TARVIX-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

expected="tarvix: cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)"
# A private runtime folder without sockets, where Wayland clients look for wayland-0.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
display=4200
while [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]]; do
    display=$((display + 1))
done

check() {
    local name=$1 code=0 expected=${expected_line:-$expected}
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$runtime" "$@" "$binary" >"$runtime/out" 2>"$runtime/err" || code=$?
    [[ $code == 1 ]] || fail "$name: exit code $code, not 1; it said: $(cat "$runtime/err")"
    [[ $(cat "$runtime/err") == "$expected" && $(wc -l <"$runtime/err") == 1 ]] ||
        fail "$name: it said '$(cat "$runtime/err")'"
    [[ ! -s $runtime/out ]] || fail "$name: it printed '$(cat "$runtime/out")'"
}

binary=$1
check "nothing set"
check "displays not there" DISPLAY=":$display" WAYLAND_DISPLAY=absent-wayland
check "no runtime folder" env -u XDG_RUNTIME_DIR
check "no runtime folder for a named display" env -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=absent-wayland
check "a Wayland display path not there" env -u XDG_RUNTIME_DIR WAYLAND_DISPLAY="$runtime/absent"
for platform in xcb wayland "wayland;xcb" "xcb:nodnd"; do
    check "QT_QPA_PLATFORM=$platform, no display" QT_QPA_PLATFORM="$platform"
    check "QT_QPA_PLATFORM=$platform, displays not there" QT_QPA_PLATFORM="$platform" \
        DISPLAY=":$display" WAYLAND_DISPLAY=absent-wayland
done
for platform in no-such-platform "xcb;no-such-platform" "linuxfb:fb=$runtime/absent-fb"; do
    expected_line="tarvix: cannot open a display: Qt's platform \"$platform\" does not start" \
        check "QT_QPA_PLATFORM=$platform, which does not start" QT_QPA_PLATFORM="$platform"
done
echo "PASS: no display, one line and exit code 1"
