#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The window of a program as a screen reader sees it through AT-SPI. Usage:
#   a11ytree.py PID fields        prints the name of every text field, in tree order
#   a11ytree.py PID press NAME    presses the button named NAME through its press action
# Debian's own interpreter, where python3-pyatspi installs the bindings.
import sys
import time

import pyatspi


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


def main():
    pid, command = int(sys.argv[1]), sys.argv[2]
    nodes = list(descendants(application(pid)))
    if command == "fields":
        for node in nodes:
            if node.getRole() == pyatspi.ROLE_TEXT:
                print(node.name)
    elif command == "press":
        buttons = [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == sys.argv[3]]
        if not buttons:
            sys.exit(f"FAIL: no button named {sys.argv[3]!r}")
        action = buttons[0].queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            sys.exit(f"FAIL: {sys.argv[3]!r} has the actions {names}, not Press")
        action.doAction(names.index("Press"))
    else:
        sys.exit(f"unknown command {command}")


main()
