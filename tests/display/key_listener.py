#!/usr/bin/python3
"""A screen reader's key listener over AT-SPI (pyatspi), for the bridge's tests: registers for every
key press and release, consumes the keys named on the command line (by their text), and prints
each key it hears as "press TEXT" or "release TEXT", one a line, after a first line "ready"."""
import sys

import pyatspi

consumed = set(sys.argv[1:])


def heard(event):
    kind = "press" if event.type == pyatspi.KEY_PRESSED_EVENT else "release"
    print(kind, event.event_string, flush=True)
    return event.event_string in consumed


pyatspi.Registry.registerKeystrokeListener(heard, mask=pyatspi.allModifiers(),
                                           kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                           synchronous=True, preemptive=True)
print("ready", flush=True)
pyatspi.Registry.start()
