#!/usr/bin/python3
"""The road of one design, walked on the real programs from outside.

Starts its own X display and D-Bus session, runs the built KRVAdmin and
KRVUser from a fresh copy of the program folder, and drives their windows
through the accessibility bus (dogtail over AT-SPI) as a user's assistive
tools would: every window is found by its role and caption, every control
by its role and name, never by a screen position. xdotool gives the pointer
drags and keys that are simpler as input events; a text box gets its text
pasted from the clipboard, so that every letter arrives whole. The program
folder lies in a folder whose name holds blanks and letters outside ASCII and
outside Windows-1252.

    road.py APP_FOLDER WORK_FOLDER [--window-manager]

With --window-manager, openbox manages the display's windows, as on a real
desktop: it stacks, frames and places them. Without it the windows stand
where the programs put them.

Fails with the step it was on and the last screenshot's path.
"""

import os
import shutil
import sqlite3
import subprocess
import sys
import time
import traceback

import desktop
from desktop import (S, RoadError, answer, app, centre, click_button, drag, dump_tree, find, focus_within,
                     gone, maybe, message, poll, press, program_env, selected, set_text, start_buses, start_display,
                     start_window_manager, step, window, xdo)

APP_SOURCE = os.path.abspath(sys.argv[1])
WORK = os.path.abspath(sys.argv[2])
WINDOW_MANAGER = "--window-manager" in sys.argv[3:]
SHOTS = os.path.join(WORK, "screenshots")
# The program folder lies in a folder whose name holds blanks and letters outside ASCII and outside the
# project file's single-byte code page, as users' folders so often do: every path the programs write
# and read (the project, its pictures, the database, the package, the print, the back-up) holds them.
PLACE = os.path.join(WORK, "road \u2013 donn\u00e9es \u0141\u00f3d\u017a")
APP = os.path.join(PLACE, "app")
PROJECT = "road"
# A picture of the user's own, from a folder of such a name, under a name of such letters.
PICTURE = os.path.join(PLACE, "zdj\u0119cia", "logo \u017c\u00f3\u0142w.ico")

# --- the designer -----------------------------------------------------------------------

# What each of the nine kinds gets in the properties dialog: its toolbar button, the name of
# its data field (None for the kinds without one), its list contents, its caption, its picture
# (None: the kind's standard one), and where on the canvas (pixels from the canvas's top left
# corner) the user drags it.
KINDS = [
    ("Label", "deslabel1(1)", None, None, "Customer", None, (20, 52)),
    ("TextBox", "textb1(1)", "name", None, None, None, (20, 72)),
    ("Multiline", "mltextframe1(1)", "notes", None, None, None, (20, 102)),
    ("Drp-dwn", "combox1(1)", "colour", "Red\nGreen\nBlue", None, None, (260, 52)),
    ("List", "listbox1(1)", "size", "Small\nLarge", None, None, (260, 82)),
    ("Image", "Image1(1)", None, None, None, None, (480, 52)),
    ("Image", "Image1(2)", None, None, None, PICTURE, (480, 110)),
    ("Check", "Check1(1)", "paid", None, "Paid", None, (20, 172)),
    ("Calendar", "datebox1(1)", "ordered", None, None, None, (20, 205)),
    ("Option", "radio1(1)", "post", None, "Post", None, (280, 172)),
    ("Option", "radio1(2)", "collect", None, "Collect", None, (280, 202)),
    # A text box that lies inside the option group's box, below its buttons.
    ("TextBox", "textb1(2)", "ref", None, None, None, (290, 228)),
]


def place_controls(admin, main):
    canvas = find(main, "the canvas", description="Form1")
    for caption, element, field, items, text, picture, where in KINDS:
        step("place a %s" % caption)
        click_button(main, caption)
        dialog = window(admin, "Attributes & Properties")
        if text is not None:
            set_text(find(dialog, "the text box", description="displaytext"), text)
        if field is not None:
            set_text(find(dialog, "the data field box", description="datafieldtext"), field)
        if items is not None:
            box = find(dialog, "the list contents box", description="listconttext")
            box.grabFocus()
            poll("the focus on the list contents", lambda: box.focused, timeout=10)
            for i, item in enumerate(items.split("\n")):
                if i:
                    xdo("key", "Return")
                xdo("type", "--delay", "10", item)
        if picture is not None:
            find(dialog, "the Browse button", description="imagebutton").click()
            chooser = file_dialog(admin)
            set_text(find(chooser, "the file name box", roleName="text", name="File name:"), picture)
            S.screenshot("picture chosen")
            press(find(chooser, "the Open button", name="Open", roleName="push button"))
            find(dialog, "the picture's path", roleName="label", name=picture)
        S.screenshot("properties %s" % caption)
        find(dialog, "the OK button", description="okbutton").click()
        gone(admin, "Attributes & Properties")
        placed = find(canvas, "the placed %s" % element, description=element)
        cx, cy = canvas.position
        # The grabbed point lands under the pointer: grab the control at its top left corner
        # (a drop-down's caption label, a little further in, takes no drag).
        px, py = placed.position
        drag((px + 2, py + 2), (cx + where[0] + 2, cy + where[1] + 2))
        poll("%s at its place" % element,
             lambda: abs(placed.position[0] - (cx + where[0])) <= 2 and abs(placed.position[1] - (cy + where[1])) <= 2,
             timeout=15)
    S.screenshot("all kinds placed")
    return canvas


def draw_group(admin, main, canvas):
    step("draw the option group")
    click_button(main, "Create")
    answer(admin, "Option Buttons are designed to work in 'groups'. They allow a single selection from a choice of "
                  "options. Your database contains Option Buttons. You need to group them together in order for the "
                  "selections to work correctly. Do this now by dragging a selection box around each 'group' of "
                  "option buttons. When you have finished, click the 'Create' button again.", "OK")
    r1 = find(canvas, "the first option button", description="radio1(1)")
    r2 = find(canvas, "the second option button", description="radio1(2)")
    ref = find(canvas, "the text box inside the group", description="textb1(2)")
    left = min(r1.position[0], r2.position[0]) - 15
    top = min(r1.position[1], r2.position[1]) - 15
    # An option button is wider than its caption shows (1695 twips, 113 pixels, when placed):
    # the box must hold the whole button. It holds the text box below them too.
    right = max(r1.position[0] + 113, r2.position[0] + 113, ref.position[0] + ref.size[0]) + 20
    bottom = max(r1.position[1] + r1.size[1], r2.position[1] + r2.size[1], ref.position[1] + ref.size[1]) + 15
    drag((left, top), (right, bottom))
    find(canvas, "the drawn group frame", description="radframe(1)")
    S.screenshot("option group drawn")


NEW_QUESTION = "Is this a new database application? (answer NO if it is an update to an existing one)"
DESIGNER_HELP = "Korvel DataBase Designer - Help"


def stacking():
    """The programs' windows from the bottom to the top: the window manager's list, or without one
    the root window's children, which stand in that order."""
    if WINDOW_MANAGER:
        out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True,
                             text=True).stdout
        return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()] if "#" in out else []
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    # xwininfo lists them from the top down.
    return [int(line.split()[0], 16) for line in out.splitlines() if line.strip().startswith("0x")][::-1]


def window_id(title):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], capture_output=True,
                         text=True).stdout.split()
    return int(out[-1]) if out else None


def in_front(upper, lower):
    """Whether the window titled upper stands above the one titled lower."""
    u, l = window_id(upper), window_id(lower)
    order = stacking()
    return u in order and l in order and order.index(u) > order.index(l)


def help_from_the_question(admin, main):
    """Help from Create's waiting question comes up in front of the maximised main window and stays
    there when the question is clicked; Esc closes it and the question goes on waiting."""
    step("Create's question: Help")
    question = message(admin, NEW_QUESTION)
    click_button(question, "Help")
    help_window = window(admin, DESIGNER_HELP)
    poll("the help in front of the main window", lambda: in_front(DESIGNER_HELP, "Korvel DataBase"), timeout=20)
    S.screenshot("help from the question")
    xdo("mousemove", *centre(find(question, "the question's text", roleName="label", name=NEW_QUESTION)))
    xdo("click", 1)
    time.sleep(0.5)
    poll("the help still in front after a click on the question",
         lambda: in_front(DESIGNER_HELP, "Korvel DataBase"), timeout=20)
    S.screenshot("question clicked")
    xdo("mousemove", *centre(help_window))
    xdo("click", 1)
    poll("the focus in the help window", lambda: focus_within(help_window), timeout=10)
    xdo("key", "--clearmodifiers", "Escape")
    gone(admin, DESIGNER_HELP)
    message(admin, NEW_QUESTION)


def create(admin, main):
    step("Create")
    click_button(main, "Create")
    help_from_the_question(admin, main)
    answer(admin, NEW_QUESTION, "Yes")
    step("Create's Save As")
    dialog = file_dialog(admin)
    name_box = find(dialog, "the file name box", roleName="text", name="File name:")
    set_text(name_box, os.path.join(APP, "projects", PROJECT + ".dbd"))
    S.screenshot("save as")
    press(find(dialog, "the Save button", name="Save", roleName="push button"))
    step("Create's package")
    text = poll("the end of Create", lambda: create_outcome(admin), timeout=180)
    if "successfully" not in text:
        raise RoadError("Create ended with: %s" % text)
    answer(admin, text, "OK")


def file_dialog(application):
    """The open or save dialog of the common dialog, by its role."""
    def probe():
        for w in application.children:
            if w.showing and w.roleName in ("dialog", "file chooser") and maybe(w, roleName="text", name="File name:"):
                return w
        return None
    return poll("the file dialog", probe)


def create_outcome(admin):
    """The text of the message that ends Create: its success, or what failed."""
    for w in admin.children:
        if not w.showing or w.roleName != "dialog":
            continue
        for child in w.children:
            if child.roleName == "label" and ("successfully" in child.name or "not" in child.name):
                return child.name
    return None


def designer_road():
    step("start the designer")
    admin_process = S.start([os.path.join(APP, "KRVAdmin")], env=program_env(), cwd=APP, name="KRVAdmin")
    admin = app("KRVAdmin")
    S.screenshot("designer start-up")
    main = window(admin, "Korvel DataBase")
    S.screenshot("designer main window")
    canvas = place_controls(admin, main)
    draw_group(admin, main, canvas)
    create(admin, main)
    S.screenshot("created")
    step("leave the designer")
    main.child(roleName="menu item", name="File").click()
    find(admin, "the Exit menu item", roleName="menu item", name="Exit").click()
    answer(admin, "Do you wish to save any changes before exiting?", "No")
    poll("the designer to end", lambda: admin_process.poll() is not None, timeout=30)


def check_designer_files():
    step("check the files Create wrote")
    db = os.path.join(APP, "database", PROJECT + ".mdb")
    if not os.path.isfile(db):
        raise RoadError("Create wrote no database %s" % db)
    con = sqlite3.connect(db)
    columns = [r[1] for r in con.execute("PRAGMA table_info(table1)")]
    con.close()
    expected = ["recnumber", "name", "ref", "notes", "colour", "size", "paid", "post", "collect", "ordered"]
    if columns != expected:
        raise RoadError("table1 has the columns %s, not %s" % (columns, expected))
    # Its paths need letters outside the code page: the project file is in UTF-8 after its mark, and
    # names both pictures where they now lie, beside it.
    project = os.path.join(APP, "projects", PROJECT + ".dbd")
    with open(project, "rb") as f:
        text = f.read()
    picture = os.path.basename(PICTURE)
    for want in ("\ufeff\"[Form Size]\"\r\n", "\"%s\"\r\n" % os.path.join(APP, "projects", "zodaz.ico"),
                 "\"%s\"\r\n\"%s\"\r\n" % (os.path.join(APP, "projects", picture), picture),
                 "\"[Data File]\"\r\n\"%s\"\r\n" % os.path.join(APP, "projects", PROJECT + ".mdb")):
        if want not in text.decode("utf-8", "replace"):
            raise RoadError("the project file %s lacks %r" % (project, want))
    with open(os.path.join(APP, "database", picture), "rb") as copy, open(PICTURE, "rb") as original:
        if copy.read() != original.read():
            raise RoadError("the database folder lacks the picture %s" % picture)
    package = os.path.join(APP, "distribute", PROJECT)
    cabinets = sorted(f for f in os.listdir(package) if f.lower().endswith(".cab"))
    if len(cabinets) != 4:
        raise RoadError("the package %s holds %d cabinets: %s" % (package, len(cabinets), cabinets))
    for cab in cabinets:
        r = subprocess.run(["gcab", "-l", os.path.join(package, cab)], capture_output=True, text=True)
        if r.returncode != 0 or not r.stdout.strip():
            raise RoadError("gcab cannot list %s: %s" % (cab, r.stderr.strip()))
    r = subprocess.run(["gcab", "-l", os.path.join(package, cabinets[-1])], capture_output=True, text=True)
    # Each line: the name (which may hold blanks), then its size, date, time and attributes.
    packed = [line.rsplit(" ", 4)[0] for line in r.stdout.splitlines()]
    for want in (PROJECT + ".mdb", PROJECT + ".dbd", "zodaz.ico", picture):
        if want not in packed:
            raise RoadError("the last cabinet lacks %s: %s" % (want, packed))


# --- the user program -------------------------------------------------------------------

FORM2 = "Korvel DataBase - User Control"

# What the user types into each record: (name, notes, colour, size, paid, option button, date).
RECORDS = [
    ("Anna", "first order", "Red", "Small", True, "radio1(1)", "01/02/2026"),
    ("Bert", "second order", "Green", "Large", False, "radio1(2)", "03/04/2026"),
    ("Carl", "third order", "Blue", "Small", True, "radio1(1)", "05/06/2026"),
]


def toolbar_button(form, caption):
    return find(form, "the toolbar button \"%s\"" % caption, roleName="push button", name=caption)


def press_toolbar(form, caption):
    b = toolbar_button(form, caption)
    poll("the button \"%s\" enabled" % caption, lambda: b.sensitive, timeout=15)
    b.click()


def panels(form):
    """The texts of the status bar's six panels."""
    bar = find(form, "the status bar", description="StatusBar1")
    return [c.name for c in bar.children if c.roleName == "label"]


def expect_panels(form, record, count, mode):
    want = [str(record), str(count), mode]
    poll("the status bar to show record %s of %s in %s" % tuple(want),
         lambda: (lambda p: len(p) >= 6 and [p[1], p[3], p[5]] == want)(panels(form)), timeout=20)


def choose_item(control, item):
    """Clicks a list's item, or opens a drop-down and picks its item."""
    if control.roleName == "combo box":
        # The drop-down takes typed text as well as a chosen item: type the item, as quick users do.
        set_text(find(control, "the drop-down's text", roleName="text"), item)
    else:
        find(control, "the item \"%s\"" % item, name=item, roleName="list item").click()


def type_date(control, ddmmyyyy):
    control.grabFocus()
    poll("the focus on the date", lambda: control.focused, timeout=10)
    xdo("key", "--clearmodifiers", "Home")
    # Typed as it is written: each separator moves on to the next part of the date.
    xdo("type", "--delay", "20", ddmmyyyy)
    poll("the date %s" % ddmmyyyy, lambda: control.text.startswith(ddmmyyyy), timeout=10)


def fill_record(form, record):
    name, notes, colour, size, paid, option, date = record
    set_text(find(form, "the name box", description="textb1(1)"), name)
    set_text(find(form, "the notes box", description="mltext1(1)"), notes)
    choose_item(find(form, "the colour drop-down", description="comboxcombo(1)"), colour)
    choose_item(find(form, "the size list", description="listbox1(1)"), size)
    check = find(form, "the paid check box", description="Check1(1)")
    if check.checked != paid:
        check.click()
    find(form, "the option button", description=option).click()
    type_date(find(form, "the date", description="datebox1(1)"), date)


def click_into_the_group(form):
    """A click on the text box that lies inside the option group gives it the focus (the group's
    frame lies behind it), and typing reaches it."""
    step("a click into the text box inside the group")
    ref = find(form, "the text box inside the group", description="textb1(2)")
    xdo("mousemove", *centre(ref))
    xdo("click", 1)
    poll("the focus on the text box inside the group", lambda: ref.focused, timeout=10)
    xdo("type", "--delay", "10", REF)
    poll("the text \"%s\" in the text box inside the group" % REF, lambda: ref.text == REF, timeout=15)
    S.screenshot("typed inside the group")


REF = "R-1"


def user_road():
    step("start the user program")
    user = S.start([os.path.join(APP, "KRVUser")], env=program_env(), cwd=APP, name="KRVUser")
    program = app("KRVUser")
    S.screenshot("user start-up")
    form = window(program, FORM2)
    S.screenshot("user form empty")
    if toolbar_button(form, "Add").sensitive:
        raise RoadError("the form offers Add before a project is chosen")

    step("Cnct")
    press_toolbar(form, "Cnct")
    chooser = window(program, "Choose a Database")
    find(chooser, "the project in the chooser", roleName="list item", name=PROJECT + ".dbd").click()
    S.screenshot("chooser")
    find(chooser, "the Open button", description="Command1").click()
    caption = "Korvel Database - " + os.path.join(APP, "database", PROJECT + ".mdb")
    form = window(program, caption)
    find(form, "the bound name box", description="textb1(1)")
    expect_panels(form, 0, 0, "VIEW")
    find(form, "the user's own picture", description="Image1(2)")
    S.screenshot("user form bound")
    # Every picture was found: no message names a missing one.
    shown = [w.name for w in program.children if w.showing and w.roleName in ("dialog", "alert")]
    if shown:
        raise RoadError("the user program shows %s on opening the project" % shown)

    step("Add three records")
    press_toolbar(form, "Add")
    expect_panels(form, 1, 1, "ADD")
    for n, record in enumerate(RECORDS, start=1):
        step("type record %d" % n)
        fill_record(form, record)
        if n == 1:
            click_into_the_group(form)
        S.screenshot("record %d typed" % n)
        press_toolbar(form, "Upd")
        expect_panels(form, n + 1, n + 1, "ADD")
    step("Quit")
    press_toolbar(form, "Quit")
    expect_panels(form, 3, 3, "VIEW")
    S.screenshot("after quit")

    step("Edit and Sve")
    press_toolbar(form, "First")
    press_toolbar(form, "Next")
    expect_panels(form, 2, 3, "VIEW")
    press_toolbar(form, "Edit")
    expect_panels(form, 2, 3, "EDIT")
    set_text(find(form, "the name box", description="textb1(1)"), "Bertha")
    press_toolbar(form, "Sve")
    expect_panels(form, 2, 3, "VIEW")

    step("Edit, Del and Cncl")
    press_toolbar(form, "Last")
    press_toolbar(form, "Edit")
    press_toolbar(form, "Del")
    answer(program, "WARNING!! This will permanently delete this record - Do you wish to continue?", "Yes")
    expect_panels(form, 2, 2, "EDIT")
    press_toolbar(form, "Cncl")
    # Back on the record that was current, with the deleted one restored.
    expect_panels(form, 2, 3, "VIEW")
    S.screenshot("after cancel")

    step("QRY, Start, navigate and Ret")
    press_toolbar(form, "QRY")
    poll("the query form", lambda: panels(form)[5] == "QUERY", timeout=20)
    set_text(find(form, "the name box", description="textb1(1)"), "b")
    S.screenshot("query typed")
    press_toolbar(form, "Start")
    poll("the query's result", lambda: panels(form)[3] == "1", timeout=20)
    poll("the record found", lambda: find(form, "the name box", description="textb1(1)").text == "Bertha", timeout=20)
    S.screenshot("query result")
    press_toolbar(form, "Ret")
    expect_panels(form, 2, 3, "VIEW")

    step("Print")
    press_toolbar(form, "Print")
    printer = poll("the printer dialog or the print's end", lambda: print_outcome(program), timeout=60)
    if printer == "dialog":
        dialog = next(w for w in program.children if w.showing and w.roleName == "dialog")
        S.screenshot("printer dialog")
        click_button(dialog, "Print")
    answer(program, "Record Sent to Printer", "OK")

    step("Bak")
    backup_projects(program, form)

    step("Exit")
    press_toolbar(form, "Exit")
    poll("the user program to end", lambda: user.poll() is not None, timeout=30)


def print_outcome(program):
    for w in program.children:
        if w.showing and w.roleName == "dialog":
            if maybe(w, roleName="label", name="Record Sent to Printer"):
                return "sent"
            if maybe(w, roleName="push button", name="Print"):
                return "dialog"
    return None


def backup_projects(program, form):
    press_toolbar(form, "Bak")
    chooser = window(program, "Select the Project(s) to Back-Up")
    find(chooser, "the project to back up", roleName="list item", name=PROJECT + ".dbd").click()
    S.screenshot("back-up projects")
    find(chooser, "the OK button", description="selectOK").click()
    folder = window(program, "Select Back-Up Folder")
    choose_backup_folder(folder, BACKUP)
    S.screenshot("back-up folder")
    find(folder, "the OK button", description="backup").click()
    answer(program, "Your Projects have been Backed-Up successfully!\n\nThe copies are in the folder:\n" + BACKUP, "OK")


BACKUP = PLACE  # the folder above the program folder, one step up the folder list


FOLDER_ITEM_ROLES = ("tree item", "table cell", "list item")


def folder_nodes(folders):
    """The folder list's items from the top."""
    nodes = []

    def walk(node, depth):
        for child in node.children:
            if child.roleName in FOLDER_ITEM_ROLES:
                nodes.append(child)
            if depth < 6:
                walk(child, depth + 1)
    walk(folders, 0)
    return nodes


def folder_items(folders):
    """The folder list's items from the top, each as (name, selected)."""
    return [(n.name, selected(n)) for n in folder_nodes(folders)]


def open_folder(folders, name, up):
    """Opens a folder of the folder list by the keyboard, as a user can: the arrow keys move the
    highlight from the open folder to the one above it (up) or to the named folder below it, and
    Enter opens it. The list is narrow and a deep folder is indented past its visible width, so
    no click is aimed at an item's name."""
    def target():
        items = folder_items(folders)
        current = next(i for i, (_, selected) in enumerate(items) if selected)
        if up:
            wanted = current - 1
        else:
            wanted = next(i for i, (n, _) in enumerate(items) if i > current and n == name)
        if wanted < 0 or items[wanted][0] != name:
            raise RoadError("the folder list shows no folder \"%s\" to open: %s" % (name, items))
        return items, current, wanted

    items, current, wanted = poll("the folder \"%s\" in the folder list" % name, target, timeout=20)
    # The list takes the keyboard from a click on the open folder's row at the list's left
    # edge: that part of the row is in view however far its name is indented, and a single
    # click opens nothing.
    row = poll("the open folder's item", lambda: folder_nodes(folders)[current])
    x, _ = folders.position
    _, y = centre(row)
    xdo("mousemove", x + 4, y)
    xdo("click", 1)
    poll("the focus on the folder list", lambda: focus_within(folders), timeout=10)
    key = "Up" if wanted < current else "Down"
    for _ in range(abs(wanted - current)):
        xdo("key", "--clearmodifiers", key)
    poll("the folder \"%s\" highlighted" % name,
         lambda: [n for n, selected in folder_items(folders) if selected] == [name], timeout=20)
    xdo("key", "--clearmodifiers", "Return")
    poll("the folder \"%s\" to open" % name, lambda: folder_items(folders) != items, timeout=30)


def choose_backup_folder(dialog, path):
    """Walks the folder list from the folder it opened on to path: up to their common folder, then down."""
    folders = find(dialog, "the folder list", description="backupdir")
    start = os.path.realpath(APP)  # the programs run in their program folder
    common = os.path.commonpath([start, path])
    here = start
    while here != common:
        here = os.path.dirname(here)
        open_folder(folders, os.path.basename(here) or "/", up=True)
    for part in os.path.relpath(path, common).split(os.sep):
        if part != ".":
            open_folder(folders, part, up=False)


def check_user_files():
    step("check the files the user program wrote")
    db = os.path.join(APP, "database", PROJECT + ".mdb")
    con = sqlite3.connect(db)
    if con.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
        raise RoadError("the database %s fails its integrity check" % db)
    rows = con.execute("SELECT recnumber, name, notes, colour, size, paid, post, collect, substr(ordered, 1, 10) "
                       "FROM table1 ORDER BY rowid").fetchall()
    con.close()
    expected = []
    for n, (name, notes, colour, size, paid, option, date) in enumerate(RECORDS, start=1):
        d, m, y = date.split("/")
        expected.append((n, "Bertha" if n == 2 else name, notes, colour, size, -1 if paid else 0,
                         "1" if option == "radio1(1)" else "0", "1" if option == "radio1(2)" else "0",
                         "%s-%s-%s" % (y, m, d)))
    if rows != expected:
        raise RoadError("table1 holds %s, not %s" % (rows, expected))
    printed = os.path.join(APP, "printed")
    pdfs = [f for f in os.listdir(printed) if f.endswith(".pdf")]
    if len(pdfs) != 1:
        raise RoadError("the printed folder holds %s, not one PDF" % pdfs)
    text = subprocess.run(["pdftotext", "-layout", os.path.join(printed, pdfs[0]), "-"], capture_output=True,
                          text=True).stdout
    refs = [r[0] for r in sqlite3.connect(db).execute("SELECT ref FROM table1 ORDER BY rowid")]
    if len(refs) != 3 or refs[0] != REF or any(r not in (None, "") for r in refs[1:]):
        raise RoadError("the text box inside the group stored %s, not %s first and nothing after" % (refs, REF))
    for want in ("Record print from database", "Bertha", "second order"):
        if want not in text:
            raise RoadError("the printed record lacks \"%s\": %s" % (want, text))
    for name in (PROJECT + ".dbd", PROJECT + ".mdb"):
        if not os.path.isfile(os.path.join(BACKUP, name)):
            raise RoadError("the back-up folder lacks %s" % name)
    con = sqlite3.connect(os.path.join(BACKUP, PROJECT + ".mdb"))
    if con.execute("PRAGMA integrity_check").fetchone()[0] != "ok" or \
            con.execute("SELECT count(*) FROM table1").fetchone()[0] != 3:
        raise RoadError("the backed-up database does not hold the three records")
    con.close()

USER_FOLDERS = ("projects", "database", "distribute", "printed")
LAID_OUT_FOLDERS = ("distribute/package", "distribute/package/support")
LAYOUT_FILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "install", "files")


def copy_layout(source, target):
    """Copies the program folder as the layout makes it: what users made in its projects,
    databases, packages and printed records, and their settings, are theirs, not the road's."""
    def ignore(folder, names):
        relative = os.path.relpath(folder, source)
        left_out = []
        for name in names:
            path = os.path.normpath(os.path.join(relative, name))
            top = path.split(os.sep)[0]
            if top in USER_FOLDERS and path != top and path not in LAID_OUT_FOLDERS:
                left_out.append(name)
        return left_out
    shutil.copytree(source, target, symlinks=True, ignore=ignore)
    shutil.copyfile(os.path.join(LAYOUT_FILES, "korveldb.ini"), os.path.join(target, "korveldb.ini"))


def main():
    if os.path.exists(WORK):
        shutil.rmtree(WORK)
    os.makedirs(SHOTS)
    copy_layout(APP_SOURCE, APP)
    os.makedirs(os.path.dirname(PICTURE))
    shutil.copyfile(os.path.join(APP, "zodaz.ico"), PICTURE)
    S.work, S.shots = WORK, SHOTS
    try:
        start_display()
        if WINDOW_MANAGER:
            start_window_manager()
        start_buses()
        desktop.load_dogtail()
        designer_road()
        check_designer_files()
        user_road()
        check_user_files()
    except Exception as e:
        try:
            S.screenshot("failure")
            if desktop.tree is not None:
                dump_tree(os.path.join(WORK, "accessibility-tree.txt"))
        except Exception:
            pass
        traceback.print_exc()
        print("FAILED at step \"%s\": %s" % (S.step, e))
        print("last screenshot: %s" % S.last_shot)
        return 1
    finally:
        S.stop_all()
    print("the road passed; screenshots in %s" % SHOTS)
    return 0


if __name__ == "__main__":
    sys.exit(main())
