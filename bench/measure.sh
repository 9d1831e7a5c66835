#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `tarvix-cli --measure` against the same-work floor (bench_measure_floor) and against
# `du -sb` on a tree of about 300,000 files in 20,000 folders, on 2 cores and on all of them, warm
# and (where the cache can be dropped) cold, and on a tree of folder chains 500 deep, after
# checking that it counts what find and the floor count, also with only 16 file descriptors; and
# `tarvix-cli --measure --disk-use` against `du -s -B1` on the same tree with hard links; and
# --each and --files0-from against the plain measure of the same PATHs.
# Usage: bench/measure.sh PATH-TO-tarvix-cli PATH-TO-bench_measure_floor [PAIRS] [COLD-PAIRS]
set -euo pipefail

cli=$(realpath "$1")
floor=$(realpath "$2")
pairs=${3:-5}
cold_pairs=${4:-3}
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

# make_deep DIR CHAINS DEPTH: CHAINS chains of DEPTH nested folders, 10 sparse files in each.
make_deep() {
    python3 - "$@" <<'PYTHON'
import os, sys
root, chains, depth = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.mkdir(root)
top = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
for chain in range(chains):
    name = f"c{chain}"
    at = top
    for level in range(depth):
        os.mkdir(name, dir_fd=at)
        below = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=at)
        if at != top:
            os.close(at)
        at = below
        for k in range(1, 11):
            fd = os.open(f"file{k}", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=at)
            os.ftruncate(fd, k * 1009 + level)
            os.close(fd)
        name = "d"
    os.close(at)
PYTHON
}

# add_links DIR: every tenth file of DIR gets two more names, one beside it and one in another
# folder.
add_links() {
    python3 - "$1" <<'PYTHON'
import os, sys
files = sorted(os.path.join(top, name) for top, _, names in os.walk(sys.argv[1])
               for name in names if name.startswith("file"))
for i in range(0, len(files), 10):
    os.link(files[i], files[i] + ".same")
    os.link(files[i], files[(i + 15) % len(files)] + ".across")
PYTHON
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

# Each file once by its length, and the space on disk, as --links-once and --disk-use count.
distinct_sum() {
    { find "$1" ! -type d -printf '%D %i %s\n' 2>/dev/null || true; } | sort -u |
        awk '{s += $3} END {printf "%.0f\n", s}'
}
disk_use() {
    { du -s -B1 "$1" 2>/dev/null || true; } | cut -f1
}

# The command and options of tarvix-cli and the command it is timed against in compare(), and
# that command's name.
ours_command=("$cli" --measure)
ours_options=()
reference=(du -sb)
reference_name="du -sb"

# Run before each timed run: nothing, or dropping the page cache for a cold run.
before_run=:

drop_caches() {
    sync
    echo 3 >/proc/sys/vm/drop_caches
}

# run_timed OUT CMD...: appends "seconds peak-KiB" of one run to OUT.
run_timed() {
    local out=$1 start end
    shift
    $before_run
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/mem" "$@" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.4f", e - s}') $(tail -n 1 "$work/mem")" >>"$out"
}

median() {
    sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# compare LABEL GOAL DIR PAIRS [PIN...]: pairs of runs side by side (each command once first, for
# a warm cache), then the ratio of the medians against the goal.
compare() {
    local label=$1 goal=$2 dir=$3 pairs=$4 i
    shift 4
    rm -f "$work/ours" "$work/theirs"
    for ((i = -1; i < pairs; i++)); do
        run_timed "$work/ours" "$@" "${ours_command[@]}" "${ours_options[@]}" "$dir"
        run_timed "$work/theirs" "$@" "${reference[@]}" "$dir"
    done
    sed -i 1d "$work/ours" "$work/theirs"
    local ours theirs ratio
    ours=$(cut -d' ' -f1 "$work/ours" | median)
    theirs=$(cut -d' ' -f1 "$work/theirs" | median)
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.3f", a / b}')
    printf '%-22s pairs (tarvix-cli/%s, seconds): %s\n' "$label" "$reference_name" \
        "$(paste -d/ <(cut -d' ' -f1 "$work/ours") <(cut -d' ' -f1 "$work/theirs") | tr '\n' ' ')"
    printf '%-22s tarvix-cli %ss  %s %ss  ratio %s (median of %d pairs; goal %s: %s)\n' \
        "$label" "$ours" "$reference_name" "$theirs" "$ratio" "$pairs" "$goal" \
        "$(awk -v r="$ratio" -v g="$goal" 'BEGIN {print (r <= g) ? "met" : "MISSED"}')"
    printf '%-22s peak memory: tarvix-cli %s KiB, %s %s KiB\n' "$label" \
        "$(cut -d' ' -f2 "$work/ours" | sort -n | tail -1)" "$reference_name" \
        "$(cut -d' ' -f2 "$work/theirs" | sort -n | tail -1)"
}

# peak DIR [OPTION...]: the peak memory of one measure of DIR, in KiB.
peak() {
    /usr/bin/time -f %M -o "$work/mem" "$cli" --measure "${@:2}" "$1" >/dev/null 2>&1 || true
    tail -n 1 "$work/mem"
}

echo "Making the trees in $work ..."
make_tree "$work/big" 20 20 50
make_tree "$work/small" 20 10 10
make_deep "$work/deep" 20 500
make_tree "$work/linked" 20 20 50
add_links "$work/linked"
for tree in big deep linked; do
    echo "$tree tree: $(find "$work/$tree" -type f | wc -l) files in" \
        "$(find "$work/$tree" -type d | wc -l) folders"
done

for tree in big small deep; do
    ours=$(measured "$cli" --measure "$work/$tree")
    theirs=$(find_sum "$work/$tree")
    least=$("$floor" "$work/$tree")
    if [[ $ours != "$theirs" || $ours != "$least" ]]; then
        echo "MISMATCH on the $tree tree: tarvix-cli $ours, find $theirs, floor $least" >&2
        exit 1
    fi
    echo "$tree tree total: $ours bytes (tarvix-cli, find and the floor agree)"
done

limited=$(ulimit -n 16 && measured "$cli" --measure "$work/big")
if [[ $limited != $(find_sum "$work/big") ]]; then
    echo "MISMATCH on the big tree with 16 file descriptors: tarvix-cli $limited" >&2
    exit 1
fi
echo "big tree under ulimit -n 16: $limited bytes (the full total)"

for check in "--links-once distinct_sum" "--disk-use disk_use"; do
    set -- $check
    ours=$(measured "$cli" --measure "$1" "$work/linked")
    theirs=$($2 "$work/linked")
    if [[ $ours != "$theirs" ]]; then
        echo "MISMATCH on the linked tree with $1: tarvix-cli $ours, $2 $theirs" >&2
        exit 1
    fi
    echo "linked tree $1: $ours bytes (tarvix-cli and $2 agree)"
done

# Against the floor: what the safe walk costs over the least work that gives the same total.
reference=("$floor") reference_name=floor
compare "floor, 2 cores" 1.15 "$work/big" "$pairs" taskset -c 0,1
compare "floor, all $cores cores" 1.2 "$work/big" "$pairs"
compare "floor, deep, 2 cores" 1.15 "$work/deep" "$pairs" taskset -c 0,1
compare "floor, deep, all cores" 1.2 "$work/deep" "$pairs"
reference=(du -sb) reference_name="du -sb"

compare "2 cores" 0.6 "$work/big" "$pairs" taskset -c 0,1
compare "all $cores cores" 0.25 "$work/big" "$pairs"
compare "deep, 2 cores" 0.6 "$work/deep" "$pairs" taskset -c 0,1
if [[ $(id -u) == 0 ]] && (drop_caches) 2>/dev/null; then
    before_run=drop_caches
    compare "cold, 2 cores" 0.5 "$work/big" "$cold_pairs" taskset -c 0,1
    before_run=:
else
    echo "cold, 2 cores: skipped, the page cache cannot be dropped here (needs root)"
fi

# A line for each PATH, and the PATHs read from a list, against the plain measure of the same
# PATHs: neither may add to the walk.
# operands [OPTION...] DIR: tarvix-cli --measure [OPTION...] DIR/*; listed DIR: the same PATHs
# from a list.
printf '%s\0' "$work/big"/* >"$work/list"
printf '#!/bin/bash\nexec "%s" --measure --files0-from="%s"\n' "$cli" "$work/list" >"$work/listed"
printf '#!/bin/bash\nexec "%s" --measure "${@:1:$#-1}" "${!#}"/*\n' "$cli" >"$work/operands"
chmod +x "$work/listed" "$work/operands"
reference=("$work/operands") reference_name="--measure"
ours_command=("$work/operands") ours_options=(--each)
compare "--each, all cores" 1.02 "$work/big" "$pairs"
ours_command=("$work/listed") ours_options=()
compare "--files0-from, all cores" 1.02 "$work/big" "$pairs"
ours_command=("$cli" --measure)

ours_options=(--disk-use) reference=(du -s -B1) reference_name="du -s -B1"
compare "disk use, 2 cores" 0.6 "$work/linked" "$pairs" taskset -c 0,1
ours_options=() reference=(du -sb) reference_name="du -sb"

lengths=$(peak "$work/linked")
disk=$(peak "$work/linked" --disk-use)
verdict=met
((disk - lengths <= 4096)) || verdict=MISSED
echo "peak memory on the linked tree: lengths $lengths KiB, --disk-use $disk KiB," \
    "difference $((disk - lengths)) KiB (goal 4096 KiB: $verdict)"

big=$(peak "$work/big")
small=$(peak "$work/small")
verdict=met
((big - small <= 4096)) || verdict=MISSED
echo "peak memory: big tree $big KiB, tenth-size tree $small KiB," \
    "difference $((big - small)) KiB (goal 4096 KiB: $verdict)"
