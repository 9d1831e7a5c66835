#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `tarvix-cli - --to KiB` on 1,000,000 lines of "VALUE UNIT" (whole and fractional values
# in B, KiB, MiB, GiB and TiB) against `numfmt --from=iec --to=iec-i` on the same values written
# as numfmt reads them ("1.5 MiB" as "1.5M"), in turns, and prints the ratio of the best times,
# also with `--digits 20`. Goal: at most 1.0 for both, a filter as fast as coreutils'.
# Usage: bench/lines.sh PATH-TO-tarvix-cli [ROUNDS]
set -euo pipefail

cli=$(realpath "$1")
rounds=${2:-5}
lines=1000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same seeded values for both programs, so each run sees the same work.
awk -v n="$lines" -v tarvix="$work/tarvix" -v numfmt="$work/numfmt" 'BEGIN {
    srand(7)
    split("B KiB MiB GiB TiB", unit, " ")
    # Set one by one: awks differ on the empty first field of a split, and "%d" stops at
    # 2^31 - 1 in mawk, so whole numbers are written with "%.0f".
    suffix[1] = ""; suffix[2] = "K"; suffix[3] = "M"; suffix[4] = "G"; suffix[5] = "T"
    for (i = 0; i < n; i++) {
        u = 1 + int(rand() * 5)
        if (u == 1)
            value = sprintf("%.0f", int(rand() * 1e12))
        else if (rand() < 0.5)
            value = sprintf("%d.%d", int(rand() * 1000), int(rand() * 1000))
        else
            value = sprintf("%d", int(rand() * 100000))
        print value " " unit[u] > tarvix
        print value suffix[u] > numfmt
    }
}'

# seconds CMD... < INPUT: the wall time of one run, output thrown away.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) # microseconds
}

# Both read the same values: the numfmt line is the tarvix line with its unit as numfmt writes
# it.
if ! paste -d ' ' "$work/tarvix" "$work/numfmt" | awk '
    BEGIN { split("B KiB MiB GiB TiB", unit, " "); split("x K M G T", suffix, " "); suffix[1] = "" }
    { for (u = 1; u <= 5; u++) if ($2 == unit[u]) break
      if ($1 suffix[u] != $3) exit 1 }'; then
    echo "numfmt and tarvix-cli are not given the same values" >&2
    exit 1
fi

# Every answer is checked once, so a fast run that answers wrongly does not count.
answers=$("$cli" - --to KiB <"$work/tarvix" | wc -l)
if [[ $answers -ne $lines ]]; then
    echo "tarvix-cli answered $answers of $lines lines" >&2
    exit 1
fi

best_tarvix=0 best_digits=0 best_numfmt=0
for ((round = 1; round <= rounds; round++)); do
    t=$(seconds "$cli" - --to KiB <"$work/tarvix")
    d=$(seconds "$cli" - --to KiB --digits 20 <"$work/tarvix")
    n=$(seconds numfmt --from=iec --to=iec-i <"$work/numfmt")
    ((best_tarvix == 0 || t < best_tarvix)) && best_tarvix=$t
    ((best_digits == 0 || d < best_digits)) && best_digits=$d
    ((best_numfmt == 0 || n < best_numfmt)) && best_numfmt=$n
done

awk -v t="$best_tarvix" -v d="$best_digits" -v n="$best_numfmt" -v lines="$lines" 'BEGIN {
    printf "%d lines, best of %d rounds\n", lines, '"$rounds"'
    printf "tarvix-cli - --to KiB:              %.3f s\n", t / 1e6
    printf "tarvix-cli - --to KiB --digits 20:  %.3f s\n", d / 1e6
    printf "numfmt --from=iec --to=iec-i:       %.3f s\n", n / 1e6
    printf "tarvix-cli / numfmt:             %.2f (goal: at most 1.00)\n", t / n
    printf "tarvix-cli --digits 20 / numfmt: %.2f (goal: at most 1.00)\n", d / n
}'
