#!/usr/bin/env python3
"""The desktop program's windows as a screen reader finds them over AT-SPI:
no push button, toolbar button, text field or combo box of the main window
without a name; the type combo and the editor's text are named for what
they are, and the combo's text is its current type.
  accessible_tree.py PID   (the program runs with QT_ACCESSIBILITY=1)"""
import sys
import time

import pyatspi

CHECKED_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON: "push button",
    pyatspi.ROLE_TOGGLE_BUTTON: "toggle button",
    pyatspi.ROLE_TEXT: "text",
    pyatspi.ROLE_ENTRY: "entry",
    pyatspi.ROLE_PASSWORD_TEXT: "password text",
    pyatspi.ROLE_COMBO_BOX: "combo box",
}
EXPECTED_NAMES = [("combo box", "暗号ﾀｲﾌﾟ"), ("push button", "ﾌﾟﾛｸﾞﾗﾑ終了"), ("text", "本文")]


def program(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            pass
    return None


def controls(node, depth=0):
    """(role, name, path) of every showing control under node."""
    if node is None or depth > 40:
        return
    try:
        role = node.getRole()
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        count = node.childCount
    except Exception:
        return
    if not showing:
        return
    if role in CHECKED_ROLES:
        yield CHECKED_ROLES[role], node.name or "", node
        if role == pyatspi.ROLE_COMBO_BOX:
            return  # its list and line edit are read through the combo
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from controls(child, depth + 1)


def main_window(app):
    """The frame that holds the toolbar's combo box."""
    for i in range(app.childCount):
        frame = app.getChildAtIndex(i)
        if frame is not None and frame.getRole() == pyatspi.ROLE_FRAME:
            found = list(controls(frame))
            if any(role == "combo box" for role, _, _ in found):
                return frame, found
    return None, []


def main():
    pid = int(sys.argv[1])
    found = []
    deadline = time.time() + 30
    while time.time() < deadline:
        app = program(pid)
        if app is not None:
            frame, found = main_window(app)
            if frame is not None and all(e in [(r, n) for r, n, _ in found] for e in EXPECTED_NAMES):
                break
        time.sleep(0.5)
    if not found:
        print("FAIL: no main window of the program on the AT-SPI bus", file=sys.stderr)
        return 1
    status = 0
    for role, name, node in found:
        if not name.strip():
            print(f"FAIL: a {role} without a name (number {node.getIndexInParent()} in {node.parent.name!r})", file=sys.stderr)
            status = 1
    seen = [(r, n) for r, n, _ in found]
    for expected in EXPECTED_NAMES:
        if expected not in seen:
            print(f"FAIL: no {expected[0]} named {expected[1]!r}", file=sys.stderr)
            status = 1
    # The type combo's current type is still there to be read, as its text.
    value = ""
    for role, name, node in found:
        if role == "combo box" and name == "暗号ﾀｲﾌﾟ":
            try:
                value = node.queryText().getText(0, -1)
            except NotImplementedError:
                value = ""
            if not value.strip() or value == name:
                print(f"FAIL: the type combo's text is {value!r}, not its current type", file=sys.stderr)
                status = 1
    if status == 0:
        print(f"ok: {len(found)} controls of the main window, each with a name; the type combo reads {value!r}")
    else:
        print("seen: " + ", ".join(f"{r} {n!r}" for r, n in seen), file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
