#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The progress line of a long --measure walk, on a pseudo-terminal (openpty) as a person sees
it: not before half a second, at most ten updates a second, erased before the report and before
each message of the walk; and nothing with --no-progress, under TERM=dumb or when stderr is not
a terminal."""
import os
import pty
import re
import subprocess
import sys
import tempfile
import threading
import time

CLI = sys.argv[1]
SKIP = 77
DRAW = re.compile(rb"\r\x1b\[Ktarvix-cli: (\d+) files, (\d+) bytes so far")
ERASE = b"\r\x1b[K"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def on_terminal(args, stdout_too=False, term="xterm"):
    """Runs with stderr (and stdout_too) on a pseudo-terminal; returns what the terminal got,
    each chunk with its time since the start, what stdout got elsewhere and the run's length."""
    master, slave = pty.openpty()
    chunks = []
    start = time.monotonic()

    def read():
        while True:
            try:
                data = os.read(master, 65536)
            except OSError:  # the other end closed
                return
            if not data:
                return
            chunks.append((time.monotonic() - start, data))

    reader = threading.Thread(target=read)
    reader.start()
    child = subprocess.Popen([CLI, *args], stdin=subprocess.DEVNULL, stderr=slave,
                             stdout=slave if stdout_too else subprocess.PIPE,
                             env={**os.environ, "TERM": term})
    out = b"" if stdout_too else child.stdout.read()
    child.wait()
    elapsed = time.monotonic() - start
    os.close(slave)
    reader.join(timeout=10)
    os.close(master)
    return chunks, out, elapsed, child.returncode


with tempfile.TemporaryDirectory() as tmp:
    for i in range(1000):
        with open(os.path.join(tmp, f"f{i}"), "wb") as f:
            f.write(b"x")
    # One folder dropped many times: a walk long enough to show the line.
    walk = ["--measure", *[tmp] * 400, "--to", "B"]

    chunks, out, elapsed, status = on_terminal(walk)
    if elapsed < 0.8:
        print(f"skip: the walk took {elapsed:.2f} s, too short to show progress")
        sys.exit(SKIP)
    text = b"".join(data for _, data in chunks)
    draws = DRAW.findall(text)
    check(status == 0 and out == b"400000\n", f"report: {status} {out!r}")
    check(len(draws) >= 1, f"no progress line in {text[:200]!r}")
    check(len(draws) <= elapsed * 10 + 1, f"{len(draws)} updates in {elapsed:.2f} s")
    first = next((at for at, data in chunks if DRAW.search(data)), None)
    check(first is not None and first >= 0.45, f"first update after {first} s")
    counts = [int(files) for files, _ in draws]
    check(counts == sorted(counts) and all(c <= 400000 for c in counts), f"counts: {counts}")
    check(text.endswith(ERASE), f"the line is not erased at the end: {text[-80:]!r}")

    # A message of the walk starts on a line of its own, never after the progress text. The
    # folder that cannot be read comes last, once the line shows; root reads it, nobody not.
    os.chmod(tmp, 0o755)
    elsewhere = tempfile.mkdtemp()
    os.chmod(elsewhere, 0o755)
    locked = os.path.join(elsewhere, "locked")
    os.mkdir(locked, 0)
    user = 65534 if os.geteuid() == 0 else None
    master, slave = pty.openpty()
    child = subprocess.Popen([CLI, *walk, locked, locked], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=slave, user=user)
    os.close(slave)
    text = b""
    while True:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        text += data
    child.wait()
    os.close(master)
    messages = [m.start() for m in re.finditer(rb"tarvix-cli: cannot read directory", text)]
    check(len(messages) == 2, f"messages: {text[-300:]!r}")
    check(all(text[:at].endswith((ERASE, b"\n")) for at in messages),
          f"a message runs into the line: {text[-300:]!r}")
    os.rmdir(locked)
    os.rmdir(elsewhere)

    # On one terminal the report starts on an erased line and nothing follows it.
    chunks, _, _, _ = on_terminal(walk, stdout_too=True)
    text = b"".join(data for _, data in chunks)
    check(text.endswith(ERASE + b"400000\r\n"), f"report after the line: {text[-80:]!r}")

    chunks, out, _, _ = on_terminal(["--no-progress", *walk])
    check(chunks == [] and out == b"400000\n", f"--no-progress shows {chunks[:2]!r}")

    # With -h the line shows the bytes as the total is shown.
    chunks, out, _, _ = on_terminal(["--measure", *[tmp] * 400, "-h"])
    text = b"".join(data for _, data in chunks)
    check(re.search(rb"\r\x1b\[Ktarvix-cli: \d+ files, [\d.]+ (B|KiB) so far", text) is not None
          and out == b"391 KiB\n", f"-h: {out!r} {text[:120]!r}")

    # A dumb terminal cannot erase a line: no escape sequence reaches it.
    chunks, out, _, _ = on_terminal(walk, term="dumb")
    check(chunks == [] and out == b"400000\n", f"TERM=dumb shows {chunks[:2]!r}")

    piped = subprocess.run([CLI, *walk], capture_output=True)
    check(piped.stderr == b"" and piped.stdout == b"400000\n",
          f"stderr not a terminal: {piped.stderr[:80]!r}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
