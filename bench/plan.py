#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times `tarvix-cli --measure TREE --plan DVD+R`, and --fits on DVD+R and on 1 TB (where it
fits), against the plain walk of the same tree, in interleaved pairs, and prints the ratios of
the medians (goal: at most 1.10), with the peak memory of each and what planning adds per file.
Usage: bench/plan.py PATH-TO-tarvix-cli [FILES] [PAIRS]"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

cli = os.path.realpath(sys.argv[1])
files = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
pairs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
per_folder = 100


def make_tree(root):
    """files sparse files, per_folder a folder, in folders two deep; sizes of every magnitude,
    many equal, so that ties are broken by path as in a real tree of photos and sources."""
    rng = random.Random(19)
    os.mkdir(root)
    made = 0
    folder = 0
    while made < files:
        path = os.path.join(root, f"d{folder // 100:04}", f"e{folder % 100:02}")
        os.makedirs(path)
        at = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
        for k in range(min(per_folder, files - made)):
            fd = os.open(f"file-{k:03}.dat", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=at)
            os.ftruncate(fd, int(rng.paretovariate(1.2) * 4000) if k % 4 else 4096)
            os.close(fd)
        os.close(at)
        made += min(per_folder, files - made)
        folder += 1


def run(args):
    """Wall time and peak resident memory in KiB of one run, its output thrown away."""
    start = time.perf_counter()
    with subprocess.Popen([cli, *args], stdout=subprocess.DEVNULL) as child:
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    elapsed = time.perf_counter() - start
    if child.returncode not in (0, 1):
        sys.exit(f"{args} exited with {child.returncode}")
    return elapsed, usage.ru_maxrss


work = tempfile.mkdtemp()
try:
    tree = os.path.join(work, "tree")
    print(f"making a tree of {files:,} files ...", flush=True)
    start = time.perf_counter()
    make_tree(tree)
    print(f"  made in {time.perf_counter() - start:.0f} s", flush=True)
    os.sync()  # the new inodes written back now, not while the runs are timed
    kinds = {
        "walk": ["--measure", tree, "--no-progress", "--to", "B"],
        "fits": ["--measure", tree, "--no-progress", "--fits", "DVD+R"],
        "fits-one": ["--measure", tree, "--no-progress", "--fits", "1 TB"],
        "plan": ["--measure", tree, "--no-progress", "--plan", "DVD+R"],
    }
    for args in kinds.values():  # warm the cache
        run(args)
    times = {kind: [] for kind in kinds}
    memory = {kind: 0 for kind in kinds}
    for _ in range(pairs):
        for kind, args in kinds.items():
            elapsed, peak = run(args)
            times[kind].append(elapsed)
            memory[kind] = max(memory[kind], peak)
    walk = statistics.median(times["walk"])
    print(f"walk: median {walk:.3f} s of {pairs}, peak {memory['walk'] / 1024:.1f} MiB")
    for kind in ("fits", "fits-one", "plan"):
        median = statistics.median(times[kind])
        added = (memory[kind] - memory["walk"]) * 1024 / files
        print(f"--{kind}: median {median:.3f} s, peak {memory[kind] / 1024:.1f} MiB, "
              f"{added:.0f} bytes a file more than the walk")
        print(f"  ratio --{kind} / walk: {median / walk:.3f} (goal: at most 1.10)")
finally:
    shutil.rmtree(work, ignore_errors=True)
