#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `tarvix-cli --measure` against `du -sb` on a tree of about 300,000 files in 20,000
# folders, on 2 cores and on all of them, after checking that it counts what find counts.
# Usage: bench/measure.sh PATH-TO-tarvix-cli [PAIRS]
set -euo pipefail

cli=$(realpath "$1")
pairs=${2:-5}
cores=$(nproc)
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT

# make_tree DIR A B C: A*B*C leaf folders of 15 sparse files each (one of them hidden), with
# links, link loops, a FIFO and a folder without any permission sprinkled in.
make_tree() {
    local dir=$1 a=$2 b=$3 c=$4 i j k
    mkdir -p "$dir"
    for ((i = 1; i <= a; i++)); do
        for ((j = 1; j <= b; j++)); do
            for ((k = 1; k <= c; k++)); do
                echo "$dir/d$i/e$j/f$k"
            done
        done
    done >"$work/leaves"
    xargs -a "$work/leaves" mkdir -p
    for ((k = 1; k <= 15; k++)); do
        local name=file$k
        ((k == 1)) && name=.hidden
        sed "s|\$|/$name|" "$work/leaves" | xargs truncate -s $((k * 100003))
    done
    truncate -s 5G "$dir/d1/big"
    head -n 200 "$work/leaves" | while read -r leaf; do
        ln -s file2 "$leaf/to-file"
        ln -s .. "$leaf/to-parent"
        ln -s missing "$leaf/dangling"
    done
    ln -s loop-b "$dir/loop-a"
    ln -s loop-a "$dir/loop-b"
    mkfifo "$dir/fifo"
    mkdir "$dir/locked"
    truncate -s 12345 "$dir/locked/inside"
    chmod 000 "$dir/locked"
}

# What tarvix-cli prints in its Byte line.
measured() {
    { "$@" 2>/dev/null || true; } | awk '/^Bytes:/ {print $2}'
}

# Every entry that is not a folder, by its own length: what a drop counts. Like tarvix-cli, find
# lists links without following them (%s is the link's own length), a FIFO's size is 0, and the
# folder without permission is read by root and by no one else, by either of them.
find_sum() {
    { find "$1" ! -type d -printf '%s\n' 2>/dev/null || true; } | awk '{s += $1} END {printf "%.0f\n", s}'
}

# run_timed OUT CMD...: appends "seconds peak-KiB" of one run to OUT.
run_timed() {
    local out=$1 start end
    shift
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/mem" "$@" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.4f", e - s}') $(tail -n 1 "$work/mem")" >>"$out"
}

median() {
    sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# compare LABEL GOAL DIR [PIN...]: pairs of runs side by side (each command once first, for a
# warm cache), then the ratio of the medians against the goal.
compare() {
    local label=$1 goal=$2 dir=$3 i
    shift 3
    rm -f "$work/ours" "$work/du"
    for ((i = -1; i < pairs; i++)); do
        run_timed "$work/ours" "$@" "$cli" --measure "$dir"
        run_timed "$work/du" "$@" du -sb "$dir"
    done
    sed -i 1d "$work/ours" "$work/du"
    local ours du ratio
    ours=$(cut -d' ' -f1 "$work/ours" | median)
    du=$(cut -d' ' -f1 "$work/du" | median)
    ratio=$(awk -v a="$ours" -v b="$du" 'BEGIN {printf "%.3f", a / b}')
    printf '%-14s pairs (tarvix-cli/du -sb, seconds): %s\n' "$label" \
        "$(paste -d/ <(cut -d' ' -f1 "$work/ours") <(cut -d' ' -f1 "$work/du") | tr '\n' ' ')"
    printf '%-14s tarvix-cli %ss  du -sb %ss  ratio %s (median of %d pairs; goal %s: %s)\n' \
        "$label" "$ours" "$du" "$ratio" "$pairs" "$goal" \
        "$(awk -v r="$ratio" -v g="$goal" 'BEGIN {print (r <= g) ? "met" : "MISSED"}')"
    printf '%-14s peak memory: tarvix-cli %s KiB, du -sb %s KiB\n' "$label" \
        "$(cut -d' ' -f2 "$work/ours" | sort -n | tail -1)" \
        "$(cut -d' ' -f2 "$work/du" | sort -n | tail -1)"
}

peak() {
    /usr/bin/time -f %M -o "$work/mem" "$cli" --measure "$1" >/dev/null 2>&1 || true
    tail -n 1 "$work/mem"
}

echo "Making the trees in $work ..."
make_tree "$work/big" 20 20 50
make_tree "$work/small" 20 10 10
echo "big tree: $(find "$work/big" -type f | wc -l) files in $(find "$work/big" -type d | wc -l) folders"

for tree in big small; do
    ours=$(measured "$cli" --measure "$work/$tree")
    theirs=$(find_sum "$work/$tree")
    if [[ $ours != "$theirs" ]]; then
        echo "MISMATCH on the $tree tree: tarvix-cli $ours, find $theirs" >&2
        exit 1
    fi
    echo "$tree tree total: $ours bytes (tarvix-cli and find agree)"
done

compare "2 cores" 0.6 "$work/big" taskset -c 0,1
compare "all $cores cores" 0.25 "$work/big"

big=$(peak "$work/big")
small=$(peak "$work/small")
verdict=met
((big - small <= 4096)) || verdict=MISSED
echo "peak memory: big tree $big KiB, tenth-size tree $small KiB," \
    "difference $((big - small)) KiB (goal 4096 KiB: $verdict)"
