#!/usr/bin/python3
"""Reads the program over AT-SPI as a screen reader does (pyatspi), for the end-to-end tests.

a11y_reader.py tree       prints the application, its frame and the screen's objects (the
                          children of the frame's one child, the screen's panel), one a line:
                          role, name, description, actions, extents in window coordinates (x,y,w,h),
                          text, extents on the screen, states, locale and the text's language,
                          separated by tabs; status 1 when
                          the program is not on the bus
a11y_reader.py focus NAME does the first action of the screen's object named NAME, and prints the
                          role and name of the object that then tells it has the focus, as a
                          screen reader hears it (the object focused before, told again when the
                          window's activation is announced, is no change of focus); status 1 if
                          none does within 10 s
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
    extents = ["", ""]
    try:
        for i, coordinates in enumerate([pyatspi.WINDOW_COORDS, pyatspi.DESKTOP_COORDS]):
            box = accessible.queryComponent().getExtents(coordinates)
            extents[i] = f"{box.x},{box.y},{box.width},{box.height}"
    except NotImplementedError:
        pass
    text = language = ""
    try:
        readable = accessible.queryText()
        text = readable.getText(0, -1)
        attributes, _, _ = readable.getAttributeRun(0, True)
        language = dict(a.split(":", 1) for a in attributes if ":" in a).get("language", "")
    except NotImplementedError:
        pass
    states = ",".join(sorted(pyatspi.stateToString(state) for state in accessible.getState().getStates()))
    return "\t".join([accessible.getRoleName(), clean(accessible.name), clean(accessible.description), actions,
                      extents[0], clean(text), extents[1], states, clean(accessible.objectLocale), language])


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


def screen_objects(frame):
    objects = []
    for panel in frame:
        if panel is not None:
            objects.extend(child for child in panel if child is not None)
    return objects


def main(argv):
    app = application()
    if app is None:
        return 1
    frame = frame_of(app)
    if argv[1:2] == ["tree"]:
        print(line(app))
        if frame is not None:
            print(line(frame))
            for child in screen_objects(frame):
                print(line(child))
        return 0
    if argv[1:2] == ["focus"] and len(argv) == 3 and frame is not None:
        return focus_after(frame, argv[2])
    return 1


def focus_after(frame, name):
    from gi.repository import GLib

    target = next((child for child in screen_objects(frame) if child.name == name), None)
    if target is None:
        return 1
    heard = []
    focused_before = {(o.getRoleName(), o.name) for o in list(frame) + screen_objects(frame)
                      if o is not None and o.getState().contains(pyatspi.STATE_FOCUSED)}

    def on_focus(event):
        if event.detail1 == 1 and event.source is not None and event.host_application is not None \
                and event.host_application.name == APPLICATION \
                and (event.source.getRoleName(), event.source.name) not in focused_before:
            heard.append(event.source.getRoleName() + "\t" + event.source.name)
            pyatspi.Registry.stop()

    def act():
        target.queryAction().doAction(0)
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.idle_add(act)
    GLib.timeout_add_seconds(10, give_up)
    pyatspi.Registry.start()
    if not heard:
        return 1
    print(heard[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
