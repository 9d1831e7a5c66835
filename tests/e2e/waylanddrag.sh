#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The pointer drags a folder from a Qt or GTK program onto the real window on a Wayland
# compositor (weston in a window of the X server, whose pointer it follows) and rests there
# before it lets go: the window receives the dragged list as the drag enters, before the drop, and
# the drop finishes. The clients' own protocol logs (WAYLAND_DEBUG) show what each was told.
# Usage: waylanddrag.sh TARVIX-BINARY DRAG-SOURCE (qtdragsource or gtkdragsource.py)
set -euo pipefail
source "$(dirname "$0")/common.sh"

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=tarvix-e2e-drag
XDG_RUNTIME_DIR="$runtime" weston --no-config --backend=x11-backend.so --width=1000 --height=700 --socket="$socket" \
    --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
cleanup() {
    kill "${app_pid:-}" "${source_pid:-}" "$weston_pid" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

wait_for_weston
# With no window manager, the compositor's window stands at the screen's corner.
until xwininfo -root -tree | grep -q '"Weston Compositor.* 1000x700+0+0'; do
    ((SECONDS < deadline)) || fail "no window of weston at the screen's corner"
    sleep 0.1
done

# client LOG PROGRAM ARGUMENT...: a Wayland client of weston, its protocol log in LOG.
client() {
    local log=$1
    shift
    env -u DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
        QT_QPA_PLATFORM=wayland GDK_BACKEND=wayland WAYLAND_DEBUG=client "$@" 2>"$log" &
}
shown() { grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$1"; }

mkdir -p "$runtime/dragged/sub"
truncate -s 4321 "$runtime/dragged/a"
client "$runtime/app.log" "$1"
app_pid=$!
client "$runtime/source.log" "$2" "$runtime/dragged" >"$runtime/said"
source_pid=$!
deadline=$((SECONDS + 60))
until shown "$runtime/app.log" && shown "$runtime/source.log"; do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(grep -v '^\[' "$runtime/app.log")"
    ((SECONDS < deadline)) || fail "the windows were not shown"
    sleep 0.1
done
sleep 0.5

# The compositor places windows where it likes: the pointer looks for each client's surface and
# takes its place from the surface-local point of the first enter that the client is told of.
origin=
find_surface() {
    local log=$1 before x y enter
    before=$(grep -c 'wl_pointer@[0-9]*\.enter(' "$log" || true)
    for ((y = 20; y < 700; y += 60)); do
        for ((x = 20; x < 1000; x += 60)); do
            xdotool mousemove "$x" "$y"
            sleep 0.02
            enter=$(grep 'wl_pointer@[0-9]*\.enter(' "$log" | tail -n +"$((before + 1))" | head -n 1 || true)
            if [[ -n $enter ]]; then
                # wl_pointer@3.enter(15, wl_surface@16, 12.00000000, 47.00000000)
                read -r sx sy < <(sed -E 's/.*, ([0-9]+)\.[0-9]+, ([0-9]+)\.[0-9]+\)$/\1 \2/' <<<"$enter")
                origin="$((x - sx)) $((y - sy))"
                return
            fi
        done
    done
    fail "the pointer found no surface of $log"
}
find_surface "$runtime/source.log"
read -r source_x source_y <<<"$origin"
find_surface "$runtime/app.log"
read -r app_x app_y <<<"$origin"

# A point of the source's content that the window does not cover: the source is told of the
# pointer there, at that surface-local point.
from_x= from_y=
for ((y = source_y + 95; y > source_y + 45; y -= 10)); do
    [[ -z $from_x ]] || break
    for ((x = source_x + 40; x < source_x + 180; x += 20)); do
        xdotool mousemove "$x" "$y"
        sleep 0.02
        if grep -E 'wl_pointer@[0-9]+\.(enter|motion)\(' "$runtime/source.log" | tail -n 1 \
            | grep -qE ", $((x - source_x))\.0+, $((y - source_y))\.0+\)$"; then
            from_x=$x from_y=$y
            break
        fi
    done
done
[[ -n $from_x ]] || fail "no point of the drag source is free of the window"
xdotool mousemove "$((from_x + 1))" "$from_y"
sleep 0.2
xdotool mousedown 1
to_x=$((app_x + 307)) to_y=$((app_y + 190))
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove "$((from_x + (to_x - from_x) * step / 8))" \
        "$((from_y + (to_y - from_y) * step / 8))"
    sleep 0.05
done
for i in $(seq 20); do # a second's rest, trembling by a pixel
    xdotool mousemove "$((to_x + i % 2))" "$to_y"
    sleep 0.05
done
xdotool mouseup 1

deadline=$((SECONDS + 30))
until grep -q 'wl_data_offer@[0-9]*\.finish()' "$runtime/app.log"; do
    ((SECONDS < deadline)) || fail "the drop did not finish: $(grep -E "data_(device|offer)" "$runtime/app.log" | cut -c1-100)"
    sleep 0.1
done
# What the window did from the drag's enters to its drop, in order: it may have entered more
# than once on the way.
events=$(grep -oE 'wl_data_device@[0-9]+\.(enter|drop)|wl_data_offer@[0-9]+\.receive\("text/uri-list"' \
    "$runtime/app.log" | sed -E 's/.*\.(enter|drop|receive).*/\1/' | uniq | tr '\n' ' ')
[[ $events == *"enter receive drop "* ]] \
    || fail "the window did not receive the dragged list before the drop: $events"
echo "PASS: on Wayland, the dragged list received as the drag entered, and the drop finished"
