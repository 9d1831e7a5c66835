#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A GTK program's window from which the pointer drags files (text/uri-list, the copy action).
Prints "ready" once shown and, when the drag has ended, how many times its data was asked for.
Usage: gtkdragsource.py PATH..."""
import sys
import urllib.parse

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

uris = ["file://" + urllib.parse.quote(path) for path in sys.argv[1:]]
asked = 0


def give(widget, context, data, info, time):
    global asked
    asked += 1
    data.set_uris(uris)


def ended(widget, context):
    print(f"asked {asked} times", flush=True)
    Gtk.main_quit()


window = Gtk.Window(title="drag source")
window.set_default_size(200, 100)
area = Gtk.EventBox()
area.add(Gtk.Label(label="files"))
window.add(area)
area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
area.drag_source_add_uri_targets()
area.connect("drag-data-get", give)
area.connect("drag-end", ended)
window.connect("destroy", Gtk.main_quit)
window.show_all()
print("ready", flush=True)
Gtk.main()
