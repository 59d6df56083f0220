#!/usr/bin/python3
"""Round trips between the table and an element screen over the accessibility bus, for measuring
memory with a listening client (scripts/measure-a11y-memory.sh).

a11y_round_trips.py listen SECONDS   listens to the events a screen reader hears, draining them,
                                     and prints how many screens opened (focus on a landmark)
a11y_round_trips.py actions N        N round trips by the cells' and the way back's actions, each
                                     waiting for the focus that ends it; prints N when done
"""
import sys

import pyatspi
from gi.repository import GLib

APPLICATION = "tabelul-periodic"
BACK = "\u00cenapoi la tabel"


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APPLICATION:
            return app
    return None


def named(app, name):
    for frame in app:
        for panel in frame:
            for child in panel:
                if child is not None and child.name == name:
                    return child
    return None


def listen(seconds):
    opened = [0]

    def heard(event):
        if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
            try:
                if event.source.getRoleName() == "landmark":
                    opened[0] += 1
            except Exception:
                pass

    for kind in ["object:state-changed", "object:children-changed", "window", "focus", "object:property-change"]:
        pyatspi.Registry.registerEventListener(heard, kind)
    GLib.timeout_add_seconds(seconds, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    print(opened[0])


def actions(count):
    done = [0]
    waiting = [None]

    def step():
        app = application()
        target = named(app, "FIER (FE)" if waiting[0] in (None, "table") else BACK) if app else None
        if target is None:
            GLib.timeout_add(50, step)
            return False
        waiting[0] = "element" if waiting[0] in (None, "table") else "table"
        target.queryAction().doAction(0)
        return False

    def heard(event):
        if event.detail1 != 1 or waiting[0] is None:
            return
        role = event.source.getRoleName()
        if (waiting[0] == "element" and role == "landmark") or (waiting[0] == "table" and role == "push button"):
            if waiting[0] == "table":
                done[0] += 1
                if done[0] == count:
                    pyatspi.Registry.stop()
                    return
            GLib.idle_add(step)

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
    GLib.idle_add(step)
    pyatspi.Registry.start()
    print(done[0])


if __name__ == "__main__":
    if sys.argv[1] == "listen":
        listen(int(sys.argv[2]))
    else:
        actions(int(sys.argv[2]))
