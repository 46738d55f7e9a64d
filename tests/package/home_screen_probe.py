#!/usr/bin/python3
"""Waits until the running Brevane client shows its home screen, seen through the accessibility
bus (AT-SPI) as a screen reader sees it: the home screen's "Play" button and "Settings" button.
Usage: home_screen_probe.py <seconds>. Exits 0 once both are there, 1 when the time is up."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

WANTED = {"Play", "Settings"}


def names_of_buttons(node, found, depth=0):
    if depth > 80 or found >= WANTED:
        return
    try:
        if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() in WANTED:
            found.add(node.get_name())
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                names_of_buttons(child, found, depth + 1)
    except GLib.Error:
        pass  # the tree changed under us; the next round looks again


def main():
    deadline = time.monotonic() + float(sys.argv[1])
    Atspi.init()
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is None or app.get_name() != "Brevane":
                    continue
            except GLib.Error:
                continue
            found = set()
            names_of_buttons(app, found)
            if found >= WANTED:
                print("home_screen_probe: the home screen is showing")
                return 0
        time.sleep(0.5)
    print("home_screen_probe: no home screen (Play and Settings buttons) in time", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
