#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual pages render without a warning as the package checker renders them: paged, not
# continuous, 120 columns wide, with nothing of the caller's environment.
set -euo pipefail
status=0
for page in "$@"; do
    warnings=$(cd "$(dirname "$page")" && env -i PATH="$PATH" LC_ALL=C.UTF-8 MANROFFSEQ= \
        MANWIDTH=120 man --warnings -E UTF-8 -l -Tutf8 -Z "$(basename "$page")" 2>&1 >/dev/null)
    if [[ -n $warnings ]]; then
        echo "$page: $warnings"
        status=1
    fi
done
exit $status
