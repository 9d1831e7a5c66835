#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tarvix-cli under a limit on its address space (ulimit -v) that a huge list of PATHs exceeds:
it says so and fails, instead of aborting."""
import resource
import subprocess
import sys

CLI = sys.argv[1]
SKIP = 77
LIMIT = 256 << 20  # far more than the program needs to start, far less than the list takes


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def run(args, stdin=b""):
    return subprocess.run([CLI, *args], input=stdin, capture_output=True, preexec_fn=limited)


# A sanitizer reserves terabytes of address space at start: no limit leaves it room.
if run(["--version"]).returncode != 0:
    print("the program cannot start under the limit (a sanitizer build?)")
    sys.exit(SKIP)

# 8 million PATHs of one byte: kept as strings of 32 bytes each, 256 MB without the growth.
result = run(["--measure", "--files0-from=-"], b"a\0" * (8 << 20))
failures = []
if result.returncode != 1:
    failures.append(f"exit status {result.returncode}, not 1")
if result.stderr != b"tarvix-cli: out of memory\n":
    failures.append(f"stderr {result.stderr[:200]!r}")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
