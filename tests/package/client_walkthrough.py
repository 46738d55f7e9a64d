#!/usr/bin/python3
"""Walks the running Brevane client as a screen reader would, over the accessibility bus
(AT-SPI): waits for its home screen (its "Play" and "Settings" buttons), presses "Play", then
"Play offline instead", and checks that the offline bot's "Start game" button is enabled, which it
is only when the client has found and loaded its engine library.
Usage: client_walkthrough.py <seconds>. Exits 0 when all of it happened in time, 1 otherwise."""
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

NO_ENGINE_TEXT = "Offline bot is not available on this device."


def walk(node, visit, depth=0):
    if depth > 80:
        return
    try:
        visit(node)
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                walk(child, visit, depth + 1)
    except GLib.Error:
        pass  # the tree changed under us; the next round looks again


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def client():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_name() == "Brevane":
                return app
        except GLib.Error:
            pass
    return None


def buttons(app):
    """The buttons on screen, by name."""
    found = {}

    def visit(node):
        if node.get_role() == Atspi.Role.PUSH_BUTTON and showing(node):
            found.setdefault(node.get_name(), node)

    walk(app, visit)
    return found


def texts(app):
    found = set()

    def visit(node):
        if showing(node):
            found.add(node.get_name())

    walk(app, visit)
    return found


def press(button):
    # Qt names it "Press". get_action_name is the only name getter these bindings have, though
    # they call it deprecated.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        names = [button.get_action_name(i) for i in range(button.get_n_actions())]
    for i, name in enumerate(names):
        if name.lower() == "press":
            button.do_action(i)
            return
    raise RuntimeError(f"the button {button.get_name()!r} has no press action (only {names})")


class Walk:
    def __init__(self, seconds):
        self.deadline = time.monotonic() + seconds

    def until(self, what, check):
        """Polls check(app) until it gives something, or fails with `what`."""
        while time.monotonic() < self.deadline:
            app = client()
            if app is not None:
                result = check(app)
                if result:
                    return result
            time.sleep(0.3)
        print(f"client_walkthrough: no {what} in time", file=sys.stderr)
        sys.exit(1)


def main():
    Atspi.init()
    walk_ = Walk(float(sys.argv[1]))

    home = walk_.until("home screen (Play and Settings buttons)",
                       lambda app: (b := buttons(app)) and "Play" in b and "Settings" in b and b)
    print("client_walkthrough: the home screen is showing")
    press(home["Play"])
    lobby = walk_.until('"Play offline instead" button',
                        lambda app: buttons(app).get("Play offline instead"))
    press(lobby)

    def start_button(app):
        if NO_ENGINE_TEXT in texts(app):
            print(f'client_walkthrough: the offline bot says "{NO_ENGINE_TEXT}"', file=sys.stderr)
            sys.exit(1)
        start = buttons(app).get("Start game")
        if start is not None and start.get_state_set().contains(Atspi.StateType.ENABLED):
            return start
        return None

    walk_.until('enabled "Start game" button for the offline bot', start_button)
    print("client_walkthrough: the offline bot is ready (the engine library loaded)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
