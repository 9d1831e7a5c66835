#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tarvix-cli --json read back by Python's own JSON parser: the object's members and their order,
byte counts beyond a JSON number's exact range, JSON Lines, and names that hold any byte."""
import json
import os
import select
import subprocess
import sys
import tempfile

CLI = sys.argv[1]  # the second argument is the folder of the expected units' lists
with open(os.path.join(sys.argv[2], "field-order"), encoding="utf-8") as listed:
    FIELD_ORDER = listed.read().split()
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(args, stdin=b"", user=None):
    result = subprocess.run([CLI, *args], input=stdin, capture_output=True, user=user)
    # JSON text is UTF-8: a strict decode fails on any stray byte.
    return result.returncode, result.stdout.decode("utf-8"), result.stderr


def parsed(text):
    objects = [json.loads(line) for line in text.splitlines()]
    check(text.endswith("\n") and all(line for line in text.splitlines()),
          f"one object a line: {text!r}")
    return objects


# Every unit, in field order, each text as the report shows it.
status, out, _ = run(["1.50", "MB", "--json"])
[obj] = parsed(out)
check(status == 0, "1.50 MB --json exits 0")
check(list(obj) == ["value", "unit", "bytes", "units"], f"members: {list(obj)}")
check(obj["value"] == "1.50" and obj["unit"] == "MegaByte", f"input: {obj}")
check(obj["bytes"] == "1500000", f"bytes: {obj['bytes']!r}")
check(list(obj["units"]) == FIELD_ORDER, f"unit order: {list(obj['units'])}")
_, report, _ = run(["1.50", "MB"])
labels = {"Byte": "Bytes:", "MegaByte": "MegaBytes:", "KibiByte": "KibiBytes:",
          "DVDPDL": "DVD+R DL:", "Floppy": "Floppy:"}
for name, label in labels.items():
    line = next(l for l in report.splitlines() if l.startswith(label))
    check(line[12:] == obj["units"][name], f"{name}: {obj['units'][name]!r} against {line!r}")

# The largest count, exact as a string where a JSON number would round it.
_, out, _ = run(["18446744073709551615", "B", "--json", "--to", "Bit,KiBit"])
[obj] = parsed(out)
check(int(obj["bytes"]) == 2**64 - 1, f"largest count: {obj['bytes']!r}")
check(obj["units"] == {"Bit": "147573952589676412920", "KibiBit": "144115000000000000"},
      f"--to units: {obj['units']}")
check(list(obj["units"]) == ["Bit", "KibiBit"], "--to units in their order")

# JSON Lines: one object for each line, the error of one that does not read in its place.
status, out, err = run(["-", "--json", "--to", "KiB"], b"1 KiB\n1.5 Byte\n2 DVD+R DL\n")
objects = parsed(out)
check(status == 1, f"a bad line makes the status 1, not {status}")
check([o["units"]["KibiByte"] for o in objects if "units" in o] == ["1", "16695300"],
      f"lines: {objects}")
check(objects[1] == {"line": 2, "error": "conversion 1.5"}, f"the bad line: {objects[1]}")
check(b"line 2: conversion 1.5" in err, f"stderr: {err!r}")

# A line is answered as it arrives, not when the input ends: a program can talk to it.
talk = subprocess.Popen([CLI, "-", "--json", "--to", "B"], stdin=subprocess.PIPE,
                        stdout=subprocess.PIPE)
for value in ["1 KiB", "2 KiB"]:
    talk.stdin.write(f"{value}\n".encode())
    talk.stdin.flush()
    ready, _, _ = select.select([talk.stdout], [], [], 10)
    answer = json.loads(talk.stdout.readline()) if ready else None
    check(answer is not None and answer["value"] + " KiB" == value,
          f"no answer to {value!r} within 10 s: {answer}")
talk.stdin.close()
talk.wait()

# Names with quotes, control characters, valid UTF-8 and bytes that are no UTF-8 at all keep
# every byte through the escapes, whether they are PATHs as given or what was left out.
with tempfile.TemporaryDirectory() as tmp:
    os.chmod(tmp, 0o755)
    root = os.fsencode(tmp)
    odd = [b'quote"back\\slash', b"line\nfeed\ttab\x01\x7f", b"unit\x1fseparator",
           "café €".encode(), b"caf\xe9", b"\xed\xa0\x80surrogate", b"\xed\x9f\xbfbelow",
           b"\xc0\xafoverlong", b"cut\xe2\x82"]
    for i, name in enumerate(odd):
        with open(os.path.join(root, name), "wb") as f:
            f.write(b"x" * (i + 1))
    locked = [os.path.join(root, name) for name in
              [b"locked\xff\n", b"locked\x1f", b"locked\xed\xa0\x80"]]
    for folder in locked:
        os.mkdir(folder)
        os.chmod(folder, 0)
    paths = [root] + [os.path.join(root, name) for name in odd] + locked[1:]
    # Root reads every folder; as nobody, the locked ones are left out.
    user = 65534 if os.geteuid() == 0 else None
    try:
        status, out, _ = run(["--measure", "--json", *map(os.fsdecode, paths)], user=user)
        [obj] = parsed(out)
    except ValueError as error:  # a raw control byte or surrogate is no JSON text
        check(False, f"the odd names are no JSON: {error}")
        obj = {"paths": [], "files": 0, "bytes": "", "omitted": [], "measure": ""}
    finally:
        for folder in locked:
            os.chmod(folder, 0o755)
    check(list(obj) == ["paths", "measure", "files", "omitted", "bytes", "units"],
          f"members: {list(obj)}")
    check(obj["measure"] == "lengths", f"measure: {obj['measure']}")
    check([os.fsencode(p) for p in obj["paths"]] == paths, f"paths: {obj['paths']}")
    check(obj["files"] == 2 * len(odd), f"files: {obj['files']}")
    total = 2 * sum(range(1, len(odd) + 1))
    check(obj["bytes"] == str(total), f"bytes: {obj['bytes']} against {total}")
    check(status == 1, f"an omission makes the status 1, not {status}")
    omitted = sorted((os.fsencode(o["path"]), o["error"]) for o in obj["omitted"])
    wanted = sorted([(folder, "Permission denied") for folder in locked]
                    + [(folder, "Permission denied") for folder in locked[1:]])
    check(omitted == wanted, f"omitted: {obj['omitted']}")

# The measure that the object holds; a file of two names counts once under both others.
with tempfile.TemporaryDirectory() as tmp:
    with open(os.path.join(tmp, "a"), "wb") as f:
        f.write(b"x" * 5000)
    os.link(os.path.join(tmp, "a"), os.path.join(tmp, "b"))
    for option, name, size in [("--links-once", "links-once", 5000),
                               ("--disk-use", "disk-use", os.stat(tmp).st_blocks * 512
                                + os.stat(os.path.join(tmp, "a")).st_blocks * 512)]:
        _, out, _ = run(["--measure", tmp, option, "--json", "--to", "B"])
        [obj] = parsed(out)
        check(obj["measure"] == name and obj["files"] == 1 and obj["bytes"] == str(size),
              f"{option}: {obj}")

# A plan read back: its members, each medium's paths, what is larger than one; and the same plan
# as NUL-separated lists, each medium's ended by an empty name.
with tempfile.TemporaryDirectory() as tmp:
    sizes = {"big": 6000, "a": 3000, "b\nc": 2500, "\xe9t\xe9".encode("latin-1"): 1000,
             "sub/d": 2048}
    os.mkdir(os.path.join(tmp, "sub"))
    for name, size in sizes.items():
        with open(os.path.join(os.fsencode(tmp), os.fsencode(name)), "wb") as f:
            f.truncate(size)
    status, out, err = run(["--measure", tmp, "--plan", "5000 B", "--json"])
    [obj] = parsed(out)
    check(status == 1, f"a file larger than the limit makes the status 1, not {status}")
    check(list(obj) == ["paths", "measure", "files", "omitted", "capacity", "whole", "fits",
                        "taken", "lowerBound", "tooLarge", "media"], f"plan members: {list(obj)}")
    check(obj["capacity"] == {"name": "5000 B", "bytes": "5000", "sector": 1, "reserve": "0"},
          f"capacity: {obj['capacity']}")
    check(obj["tooLarge"] == [{"path": tmp + "/big", "bytes": "6000"}], f"{obj['tooLarge']}")
    media = [[os.fsencode(p)[len(tmp) + 1:] for p in m["paths"]] for m in obj["media"]]
    check(media == [[b"a", b"\xe9t\xe9"], [b"b\nc", b"sub/d"]], f"media: {media}")
    check([m["number"] for m in obj["media"]] == [1, 2], "media numbered from 1")
    check([(m["bytes"], m["percent"]) for m in obj["media"]] == [("4000", "80.0"), ("4548", "90.9")],
          f"{obj['media']}")
    check(obj["taken"] == "8548" and obj["lowerBound"] == 2 and not obj["fits"], f"{obj}")
    check(b"big is 6.0 KB, larger than 5000 B" in err, f"stderr: {err!r}")
    listed = subprocess.run([CLI, "--measure", tmp, "--plan", "5000 B", "-0"],
                            capture_output=True).stdout
    lists = [item.split(b"\0") for item in listed.split(b"\0\0")[:-1]]
    check([[p[len(tmp) + 1:] for p in m] for m in lists] == media, f"-0 lists: {listed!r}")
    _, out, _ = run(["--measure", tmp + "/a", "--fits", "DVD+R", "--json"])
    [obj] = parsed(out)
    check(obj["fits"] and obj["capacity"]["sector"] == 2048 and obj["taken"] == "4096",
          f"--fits --json: {obj}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
