"""The main window as a screen reader reads it over AT-SPI.

Usage: screen_reader.py PID
Finds the application of process PID on the accessibility bus and checks what an English window
offers a screen reader. Exits 0 when every check holds, 1 with the reasons otherwise.
"""

import sys
import time

import pyatspi

OPERATED = {"text", "check box", "radio button", "push button", "panel"}


def find_application(pid, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find_named(app, name, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if any(node.name == name for node in walk(app)):
            return True
        time.sleep(0.2)
    return False


def main():
    app = find_application(int(sys.argv[1]))
    if app is None:
        print("the program is not on the accessibility bus")
        return 1
    problems = []
    names = {}
    radios = 0
    for node in walk(app):
        role = node.getRoleName()
        if node.name == "Command1":
            problems.append("the focus sink is exposed")
        if role in OPERATED and node.getState().contains(pyatspi.STATE_SHOWING):
            if not node.name:
                problems.append(f"a {role} without a name")
            elif (role, node.name) in names:
                problems.append(f"two of [{role}] {node.name!r}")
            names[(role, node.name)] = node
        radios += role == "radio button"
    if radios != 16:
        problems.append(f"{radios} radio buttons, not the 16 options and pages")
    length = names.get(("text", "Track 1, length in seconds"))
    if length is None or "seconds" not in length.description:
        problems.append("the first length box is not named, or has no description")

    # A page chosen through the reader names its tracks.
    page = names.get(("radio button", "Page: tracks 21 to 30"))
    if page is None:
        problems.append("no page button for tracks 21 to 30")
    else:
        page.queryAction().doAction(0)
        if not find_named(app, "Track 21, length in seconds"):
            problems.append("the rows are not renamed after the page button's action")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
