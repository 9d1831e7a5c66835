#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window on an X server: it appears titled "Tarvix" with a 614 x 355 client area, and
# closing it ends the program with exit code 0; it ignores SIGXFSZ. Usage: window.sh TARVIX-BINARY
set -euo pipefail
source "$(dirname "$0")/common.sh"

start_app "$1"
window=$(wait_for_window)
size=$(client_size "$window")
[[ $size == 614x355 ]] || fail "client area is $size, not 614x355"

# A file-size limit fails a save with the error box instead of killing the window: SIGXFSZ (25)
# is ignored.
ignored=$(awk '/^SigIgn:/ {print $2}' "/proc/$app_pid/status")
(((0x$ignored >> 24) & 1)) || fail "SIGXFSZ is not ignored (SigIgn $ignored)"

close_window "$window"
wait_for_exit
[[ $app_code == 0 ]] || fail "exit code $app_code after closing the window"
echo "PASS: window $window, client area $size, exit code $app_code"
