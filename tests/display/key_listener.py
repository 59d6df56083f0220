#!/usr/bin/python3
"""A screen reader's key listener over AT-SPI (pyatspi), for the bridge's tests: registers for every
key press and release, consumes the keys named on the command line (by their text), and prints
each key it hears as "press TEXT" or "release TEXT", one a line, after a first line "ready". The
press of "s" stalls it for 3 s before it answers, as a screen reader that hangs; at the press of "k"
it ends without answering, as a screen reader that crashes."""
import os
import sys
import time

import pyatspi

consumed = set(sys.argv[1:])


def heard(event):
    kind = "press" if event.type == pyatspi.KEY_PRESSED_EVENT else "release"
    print(kind, event.event_string, flush=True)
    if kind == "press" and event.event_string == "s":
        time.sleep(3)
    if kind == "press" and event.event_string == "k":
        os._exit(1)
    return event.event_string in consumed


pyatspi.Registry.registerKeystrokeListener(heard, mask=pyatspi.allModifiers(),
                                           kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                           synchronous=True, preemptive=True)
print("ready", flush=True)
pyatspi.Registry.start()
