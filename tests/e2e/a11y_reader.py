#!/usr/bin/python3
"""Reads the program over AT-SPI as a screen reader does (pyatspi), for the end-to-end tests.

a11y_reader.py tree       prints the application, its frame and the frame's children, one a line:
                          role, name, description, actions, extents in window coordinates (x,y,w,h)
                          and text, separated by tabs; status 1 when the program is not on the bus
a11y_reader.py act NAME   does the first action of the frame's child named NAME; status 1 if none
"""
import sys

import pyatspi

APPLICATION = "tabelul-periodic"


def clean(value):
    return (value or "").replace("\t", " ").replace("\n", " ")


def line(accessible):
    actions = ""
    try:
        action = accessible.queryAction()
        actions = ",".join(action.getName(i) for i in range(action.nActions))
    except NotImplementedError:
        pass
    extents = ""
    try:
        box = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        extents = f"{box.x},{box.y},{box.width},{box.height}"
    except NotImplementedError:
        pass
    text = ""
    try:
        readable = accessible.queryText()
        text = readable.getText(0, -1)
    except NotImplementedError:
        pass
    return "\t".join([accessible.getRoleName(), clean(accessible.name), clean(accessible.description), actions,
                      extents, clean(text)])


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == APPLICATION:
            return app
    return None


def frame_of(app):
    for child in app:
        if child is not None and child.getRoleName() == "frame":
            return child
    return None


def main(argv):
    app = application()
    if app is None:
        return 1
    frame = frame_of(app)
    if argv[1:2] == ["tree"]:
        print(line(app))
        if frame is not None:
            print(line(frame))
            for child in frame:
                print(line(child))
        return 0
    if argv[1:2] == ["act"] and len(argv) == 3 and frame is not None:
        for child in frame:
            if child.name == argv[2]:
                return 0 if child.queryAction().doAction(0) else 1
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
