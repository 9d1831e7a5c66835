#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drops files onto an X11 window as another program's drag does (XDND, offering text/uri-list
with the copy action), without moving the pointer or the keyboard focus, and waits until the
window says that the drop has finished. Prints the milliseconds from the drop to then, and on
stderr how many times the window asked for the dragged list before the drop.
--hover SECONDS: rests that long on the window first, moving by a pixel now and then, as a
hand does; --leave: then leaves instead of dropping, and prints nothing; --late: hands over the
list only once dropped, refusing it before, as some sources do.
Usage: xdnddrop.py [--hover SECONDS] [--leave] [--late] WINDOW-ID X Y PATH...
(X and Y in the window's own coordinates)"""
import argparse
import ctypes
import sys
import time
import urllib.parse

x11 = ctypes.CDLL("libX11.so.6")
Display = ctypes.c_void_p
Window = Atom = ctypes.c_ulong


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", Display), ("window", Window),
                ("message_type", Atom), ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XSelectionRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", Display), ("owner", Window),
                ("requestor", Window), ("selection", Atom), ("target", Atom),
                ("property", Atom), ("time", ctypes.c_ulong)]


class XSelectionEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", Display), ("requestor", Window),
                ("selection", Atom), ("target", Atom), ("property", Atom),
                ("time", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent),
                ("xselectionrequest", XSelectionRequestEvent),
                ("xselection", XSelectionEvent), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31

x11.XOpenDisplay.restype = Display
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [Display, ctypes.c_char_p, ctypes.c_int]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [Display]
x11.XCreateSimpleWindow.restype = Window
x11.XCreateSimpleWindow.argtypes = [Display, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XSetSelectionOwner.argtypes = [Display, Atom, Window, ctypes.c_ulong]
x11.XTranslateCoordinates.argtypes = [Display, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(Window)]
x11.XSendEvent.argtypes = [Display, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XChangeProperty.argtypes = [Display, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                ctypes.c_char_p, ctypes.c_int]
x11.XPending.argtypes = [Display]
x11.XNextEvent.argtypes = [Display, ctypes.c_void_p]
x11.XFlush.argtypes = [Display]
x11.XCloseDisplay.argtypes = [Display]

arguments = argparse.ArgumentParser()
arguments.add_argument("--hover", type=float, default=0)
arguments.add_argument("--leave", action="store_true")
arguments.add_argument("--late", action="store_true")
arguments.add_argument("window")
arguments.add_argument("x", type=int)
arguments.add_argument("y", type=int)
arguments.add_argument("paths", nargs="+")
options = arguments.parse_args()
target = int(options.window, 0)
x, y = options.x, options.y
uris = "".join("file://" + urllib.parse.quote(path) + "\r\n" for path in options.paths)
dropped = None  # when the drop was sent
asked_before_drop = 0

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("xdnddrop.py: cannot open the display")
atom = lambda name: x11.XInternAtom(display, name.encode(), 0)
root = x11.XDefaultRootWindow(display)
source = x11.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
x11.XSetSelectionOwner(display, atom("XdndSelection"), source, 0)
root_x, root_y, child = ctypes.c_int(), ctypes.c_int(), Window()
x11.XTranslateCoordinates(display, target, root, x, y, ctypes.byref(root_x),
                          ctypes.byref(root_y), ctypes.byref(child))


def send(message, *data):
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = target
    event.xclient.message_type = atom(message)
    event.xclient.format = 32
    for i, value in enumerate(data):
        event.xclient.data[i] = value
    x11.XSendEvent(display, target, 0, 0, ctypes.byref(event))
    x11.XFlush(display)


def answer(request):
    """Hands the dropped list to the window that asks for it, unless it is too early."""
    global asked_before_drop
    if dropped is None:
        asked_before_drop += 1
    reply = XEvent()
    reply.xselection.type = SELECTION_NOTIFY
    reply.xselection.requestor = request.requestor
    reply.xselection.selection = request.selection
    reply.xselection.target = request.target
    reply.xselection.time = request.time
    reply.xselection.property = 0
    if request.target == atom("text/uri-list") and not (options.late and dropped is None):
        data = uris.encode()
        x11.XChangeProperty(display, request.requestor, request.property, request.target, 8, 0,
                            data, len(data))
        reply.xselection.property = request.property
    x11.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
    x11.XFlush(display)


def wait_for(message, seconds=30):
    """Answers requests for the data until the window sends message; returns its data."""
    deadline = time.monotonic() + seconds
    event = XEvent()
    while time.monotonic() < deadline:
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == SELECTION_REQUEST:
                answer(event.xselectionrequest)
            elif event.type == CLIENT_MESSAGE and event.xclient.message_type == atom(message):
                return list(event.xclient.data)
        time.sleep(0.005)
    sys.exit(f"xdnddrop.py: no {message} from the window")


def position(dx):
    """Tells the window where the pointer is; false when it refuses the drop there."""
    send("XdndPosition", source, 0, ((root_x.value + dx) << 16) | root_y.value, 0,
         atom("XdndActionCopy"))
    return wait_for("XdndStatus")[1] & 1


send("XdndEnter", source, 5 << 24, atom("text/uri-list"))
if not position(0):
    sys.exit("xdnddrop.py: the window refuses the drop")
hover_end = time.monotonic() + options.hover
moves = 0
while time.monotonic() < hover_end:
    time.sleep(0.05)
    moves += 1
    position(moves % 2)
if options.leave:
    send("XdndLeave", source)
    x11.XCloseDisplay(display)
    print(f"asked {asked_before_drop} times before the leave", file=sys.stderr)
    sys.exit(0)
dropped = time.monotonic()
send("XdndDrop", source, 0, 0)
wait_for("XdndFinished")
print(round((time.monotonic() - dropped) * 1000))
print(f"asked {asked_before_drop} times before the drop", file=sys.stderr)
x11.XCloseDisplay(display)
