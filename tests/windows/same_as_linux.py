#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tarvix-cli for Windows, run under an emulator, against the Linux build's, byte for byte but
for line endings: each VALUE UNIT pair of the test tables and the fuzz corpus in every unit, as
arguments and through the filter, 20,000 random lines through the filter, and the plans of a
small tree onto media, with the folder separators of its paths folded into "/".

Usage: same_as_linux.py LINUX_CLI EMULATOR... WINDOWS_CLI --tables FILE... --corpus FOLDER
"""
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile


def arguments():
    args = sys.argv[1:]
    tables_at, corpus_at = args.index("--tables"), args.index("--corpus")
    return args[0], args[1:tables_at], args[tables_at + 1:corpus_at], args[corpus_at + 1]


LINUX, WINDOWS, TABLES, CORPUS = arguments()


def table_pairs():
    """The (value, unit) pairs the test tables convert."""
    pairs = []
    for table in TABLES:
        text = pathlib.Path(table).read_text()
        pairs += [(value, unit) for unit, value in re.findall(r'UID::(\w+),\s*"([^"\\]*)"', text)]
        pairs += re.findall(r'\{"([^"\\]*)", "([^"\\-][^"\\]*)"', text)
    return pairs


def unit_names():
    """Every unit's name, as --units lists them first on each of its lines."""
    listing = subprocess.run([LINUX, "--units"], capture_output=True, check=True, text=True)
    return [line.split()[0] for line in listing.stdout.splitlines()[1:] if line.strip()]


def random_value(chance):
    kind = chance.randrange(6)
    if kind == 0:
        return str(chance.getrandbits(64) >> chance.randrange(64))
    if kind == 1:
        return f"{chance.getrandbits(40)}.{chance.getrandbits(30)}"
    if kind == 2:
        return f"{chance.random() * 10 ** chance.randrange(-12, 22):.{chance.randrange(1, 21)}g}"
    if kind == 3:
        return f"{chance.randrange(1, 10 ** 6)}e{chance.randrange(-30, 30)}"
    if kind == 4:
        return "0." + "0" * chance.randrange(20) + str(chance.getrandbits(20))
    return chance.choice(["1.5", ".", "-1", "1e", "nan", "1e5000", "0x10", "18446744073709551616"])


def run(command, data, folder=None):
    """Streams through files, not pipes: a wine service that the run starts may hold them."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(command, input=data, stdout=out, stderr=err, cwd=folder).returncode
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, status, out.read(), err.read())


def differences(args, lines, folder=None):
    """Where the two programs differ on args with lines on standard input, run in folder; there,
    the paths they name are compared with Windows' separator, in JSON too, read as "/", and
    must have no other."""
    data = "".join(line + "\n" for line in lines).encode()
    linux = run([LINUX, *args], data, folder)
    windows = run([*WINDOWS, *args], data, folder)
    found = []
    for stream in ("stdout", "stderr"):
        ours = getattr(linux, stream)
        theirs = getattr(windows, stream).replace(b"\r\n", b"\n")
        if folder:
            # A path the walk made joins with "\\" alone: a "/" after one is Linux's, a fault.
            if mixed := re.search(rb'\\[^\s"]*/', theirs):
                found.append(f"{args} {stream}: a path joined with / on Windows: {mixed[0]!r}")
            theirs = theirs.replace(b"\\\\", b"/").replace(b"\\", b"/")
        if ours != theirs:
            ours_lines, theirs_lines = ours.splitlines(), theirs.splitlines()
            at = next((i for i, (a, b) in enumerate(zip(ours_lines, theirs_lines)) if a != b),
                      min(len(ours_lines), len(theirs_lines)))
            found.append(f"{args} {stream} line {at + 1}: Linux "
                         f"{ours_lines[at:at + 1]}, Windows {theirs_lines[at:at + 1]}")
    if linux.returncode != windows.returncode:
        found.append(f"{args}: exit {linux.returncode} on Linux, {windows.returncode} on Windows")
    return found


def plan_differences():
    """--fits and --plan of a small tree, by relative paths, so that both name its files alike:
    files in folders at two depths, one too large for 10KB, and a file with a name in two folders,
    which --links-once counts once."""
    with tempfile.TemporaryDirectory() as folder:
        tree = pathlib.Path(folder, "tree")
        for name, size in (("a", 3000), ("f", 2000), ("sub/b", 5000), ("sub/e", 12000),
                           ("sub/deeper/d", 700), ("sub/deeper/g", 4300)):
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            (tree / name).write_bytes(b"x" * size)
        os.link(tree / "a", tree / "sub" / "c")
        cases = ([["tree", plan, capacity] for plan in ("--plan", "--fits")
                  for capacity in ("10KB", "1MB", "cd80")]
                 + [["tree", "--plan", "10KB", "--links-once"],
                    ["tree", "--fits", "30KB", "--links-once"],
                    ["tree/a", "tree/sub", "--plan", "10KB", "--links-once"],
                    ["tree/sub", "tree/a", "--plan", "20KB", "--whole"],
                    ["tree", "--plan", "10KB", "--json"],
                    ["tree", "--plan", "10KB", "-0"]])
        return [difference for case in cases
                for difference in differences(["--measure", *case], [], folder)]


units = unit_names()
pairs = table_pairs()
corpus = [path.read_text().strip() for path in sorted(pathlib.Path(CORPUS).iterdir())]
pairs += [(value, unit) for value in corpus for unit in units]
lines = [f"{value} {unit}" for value, unit in pairs]

chance = random.Random(20261219)
random_lines = [f"{random_value(chance)} {chance.choice(units)}" for _ in range(20000)]

found = []
repeated = 0
for value, unit in pairs:
    # Under load on a fresh prefix, wine has been seen to lose a short run's stderr once: a
    # difference counts when a second run shows it too.
    if differences([value, unit], []):
        repeated += 1
        found += differences([value, unit], [])
for options in ([], ["--json"]):
    found += differences(["-", *options], lines)
    found += differences(["-", *options], random_lines)
found += differences(["-", "--to", ",".join(units)], random_lines)
found += plan_differences()

print(f"{len(pairs)} pairs as arguments, {len(lines)} table lines and {len(random_lines)} random "
      f"lines through the filter, and plans of a tree: {len(found)} differences ({repeated} pairs "
      f"run again)")
for difference in found[:20]:
    print(difference)
sys.exit(1 if found else 0)
