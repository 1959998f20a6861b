#!/usr/bin/env python3
"""The menu items of a program as a screen reader reads them through AT-SPI.

menu_items.py PID SECONDS: waits up to SECONDS for the application of process
PID on the accessibility bus and its menu bar, then prints one JSON line per
item of each menu of the menu bar, in menu order: [menu, name, key binding].
Exit status 1 when the program or its menu bar does not show up in time.
"""
import json
import sys
import time

import pyatspi


MENU_ROLES = (pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            continue
    return None


def find_role(node, role, depth=0):
    if node is None or depth > 8:
        return None
    if node.getRole() == role:
        return node
    for i in range(node.childCount):
        found = find_role(node.getChildAtIndex(i), role, depth + 1)
        if found is not None:
            return found
    return None


def key_binding(item):
    try:
        action = item.queryAction()
    except NotImplementedError:
        return None
    return action.getKeyBinding(0) if action.nActions > 0 else None


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    deadline = time.monotonic() + seconds
    bar = None
    while bar is None:
        app = find_application(pid)
        bar = find_role(app, pyatspi.ROLE_MENU_BAR) if app is not None else None
        if bar is None:
            if time.monotonic() > deadline:
                print("no menu bar of process %d on the accessibility bus" % pid, file=sys.stderr)
                return 1
            time.sleep(0.1)
    for i in range(bar.childCount):
        title = bar.getChildAtIndex(i)
        # A menu title holds its menu (Qt's popup menu).
        menus = [title.getChildAtIndex(k) for k in range(title.childCount)]
        menus = [m for m in menus if m is not None and m.getRole() in MENU_ROLES]
        if not menus:
            continue
        menu = menus[0]
        for j in range(menu.childCount):
            item = menu.getChildAtIndex(j)
            if item.getRole() != pyatspi.ROLE_MENU_ITEM:
                continue
            print(json.dumps([title.name, item.name, key_binding(item)], ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
