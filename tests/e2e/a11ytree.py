#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The window of a program as a screen reader sees it through AT-SPI. Usage:
#   a11ytree.py PID fields        prints the name of every text field, in tree order
#   a11ytree.py PID press NAME [ACTION]
#                                 does ACTION (Press) of the button or check box named NAME
#   a11ytree.py PID focus NAME VALUE
#                                 waits until the frame is active with the field NAME focused
#                                 and showing VALUE, whole as a screen reader speaks it: the
#                                 caret's line and the attribute runs over it
#   a11ytree.py PID notice TEXT COMMAND...
#                                 runs COMMAND and waits for a notification TEXT to show
# Debian's own interpreter, where python3-pyatspi installs the bindings.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


PRESSABLE = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX)


def application(pid):
    """The program's accessible application, once it has joined the bus."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        time.sleep(0.2)
    sys.exit(f"FAIL: process {pid} never showed up on the accessibility bus")


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def fresh(node):
    """node, with what the library remembers of it dropped: no event loop keeps it up to date."""
    if hasattr(node, "clear_cache"):
        node.clear_cache()
    return node


def spoken_on_focus(field):
    """The text a screen reader speaks of a focused field: its caret's line, run by run."""
    text = field.queryText()
    line, start, end = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)
    runs = []
    offset = start
    while offset < end:
        _, run_start, run_end = text.getAttributeRun(offset, False)
        runs.append(text.getText(max(run_start, offset), min(run_end, end)))
        offset = max(run_end, offset + 1)
    return line, "".join(runs)


def await_focus(pid, name, value):
    seen = "nothing focused"
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        app = fresh(application(pid))
        frames = [fresh(f) for f in app if f is not None and f.getRole() == pyatspi.ROLE_FRAME]
        active = any(f.getState().contains(pyatspi.STATE_ACTIVE) for f in frames)
        for node in descendants(app):
            if fresh(node).getState().contains(pyatspi.STATE_FOCUSED):
                line, runs = spoken_on_focus(node) if node.getRole() == pyatspi.ROLE_TEXT else ("", "")
                seen = f"{'an active' if active else 'an inactive'} frame, {node.name!r} focused, line {line!r}, runs {runs!r}"
                if active and node.name == name and line == value and runs == value:
                    return
        time.sleep(0.2)
    sys.exit(f"FAIL: wanted an active frame with {name!r} focused, speaking {value!r}; saw {seen}")


def await_notice(pid, text, command):
    """Runs command, then waits for a notification of the program to show with text."""
    heard = []

    def showing(event):
        source = event.source
        if event.detail1 and source.getRole() == pyatspi.ROLE_NOTIFICATION:
            heard.append(source.name)
            if source.name == text:
                pyatspi.Registry.stop()

    application(pid)
    pyatspi.Registry.registerEventListener(showing, "object:state-changed:showing")
    GLib.idle_add(lambda: subprocess.run(command, check=True) and False)
    GLib.timeout_add_seconds(30, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    if text not in heard:
        sys.exit(f"FAIL: {command} showed the notifications {heard}, not {text!r}")


def main():
    pid, command = int(sys.argv[1]), sys.argv[2]
    nodes = list(descendants(application(pid))) if command in ("fields", "press") else []
    if command == "fields":
        for node in nodes:
            if node.getRole() == pyatspi.ROLE_TEXT:
                print(node.name)
    elif command == "press":
        wanted = sys.argv[4] if len(sys.argv) > 4 else "Press"
        controls = [n for n in nodes if n.name == sys.argv[3] and n.getRole() in PRESSABLE]
        if not controls:
            sys.exit(f"FAIL: no button or check box named {sys.argv[3]!r}")
        action = controls[0].queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if wanted not in names:
            sys.exit(f"FAIL: {sys.argv[3]!r} has the actions {names}, not {wanted}")
        action.doAction(names.index(wanted))
    elif command == "focus":
        await_focus(pid, sys.argv[3], sys.argv[4])
    elif command == "notice":
        await_notice(pid, sys.argv[3], sys.argv[4:])
    else:
        sys.exit(f"unknown command {command}")


main()
