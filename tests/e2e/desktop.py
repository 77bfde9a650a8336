"""The desktop the road walks on: its own X display (with a window manager when asked),
its own D-Bus session and accessibility bus, and the ways a user's assistive tools find
and work the programs' windows (dogtail over AT-SPI), with xdotool for pointer drags and
keys. Every wait polls, so a loaded machine only makes the road slower."""

import json
import os
import select
import signal
import subprocess
import time

# Generous: a shared machine may be loaded.
WAIT = 60.0


class RoadError(Exception):
    pass


class Session:
    """The display, the buses and the programs started, ended by their ids; each program's
    output goes to a log in the work folder, the screenshots to their own folder."""

    def __init__(self):
        self.work = None
        self.shots = None
        self.processes = []
        self.step = "setting up"
        self.shot_count = 0
        self.last_shot = None

    def start(self, args, env=None, cwd=None, name=None):
        log = open(os.path.join(self.work, (name or os.path.basename(args[0])) + ".log"), "ab")
        p = subprocess.Popen(args, env=env or os.environ, cwd=cwd, stdout=log, stderr=subprocess.STDOUT,
                             start_new_session=True)
        self.processes.append(p)
        return p

    def stop_all(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        deadline = time.time() + 5
        for p in reversed(self.processes):
            try:
                p.wait(max(0.1, deadline - time.time()))
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()

    def screenshot(self, what):
        self.shot_count += 1
        path = os.path.join(self.shots, "%02d-%s.png" % (self.shot_count, what.replace(" ", "-")))
        r = subprocess.run(["import", "-display", os.environ["DISPLAY"], "-window", "root", path],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if r.returncode == 0:
            self.last_shot = path
        return path


S = Session()


def step(name):
    S.step = name
    print("step:", name, flush=True)


def poll(what, probe, timeout=WAIT, interval=0.2):
    """Polls probe() until it gives something true; fails naming what was awaited."""
    deadline = time.time() + timeout
    last_error = None
    while time.time() < deadline:
        try:
            value = probe()
            if value:
                return value
        except Exception as e:  # the tree changes while it is read
            last_error = e
        time.sleep(interval)
    raise RoadError("timed out waiting for %s%s" % (what, (" (%s)" % last_error) if last_error else ""))


def start_display():
    read_fd, write_fd = os.pipe()
    p = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                         pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         start_new_session=True)
    S.processes.append(p)
    os.close(write_fd)
    number = b""
    deadline = time.time() + WAIT
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.strip():
        raise RoadError("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number.decode().strip()


def start_window_manager():
    """openbox on the road's display; the road waits until it manages the screen."""
    S.start(["openbox", "--sm-disable"], name="openbox")

    def managed():
        r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
        return r.returncode == 0 and "window id" in r.stdout
    poll("openbox to manage the display", managed)


def start_buses():
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         capture_output=True, text=True, check=True).stdout.split()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = out[0]
    pid = int(out[1])

    class Forked:
        def __init__(self, pid):
            self.pid = pid

        def poll(self):
            try:
                os.kill(self.pid, 0)
                return None
            except ProcessLookupError:
                return 0

        def wait(self, timeout=None):
            deadline = time.time() + (timeout or 5)
            while self.poll() is None and time.time() < deadline:
                time.sleep(0.05)
            if self.poll() is None:
                raise subprocess.TimeoutExpired("dbus-daemon", timeout)

    # dbus-daemon --fork makes its own session; end it like the others.
    forked = Forked(pid)
    S.processes.append(forked)
    S.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], name="at-spi-bus-launcher")


def program_env():
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)  # the tests' offscreen platform has no accessibility bus
    env["QT_QPA_PLATFORM"] = "xcb"
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env["QT_ACCESSIBILITY"] = "1"
    env["NO_AT_BRIDGE"] = "0"
    return env


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


# --- the accessibility tree -------------------------------------------------------------

tree = None
predicate = None
pyatspi = None


def load_dogtail():
    global tree, predicate, pyatspi
    import pyatspi as atspi
    pyatspi = atspi
    from dogtail import config
    config.config.logDebugToStdOut = False
    config.config.logDebugToFile = False
    config.config.searchCutoffCount = 3
    config.config.searchBackoffDuration = 0.3
    config.config.actionDelay = 0.2
    config.config.defaultDelay = 0.2
    config.config.checkForA11y = False
    from dogtail import tree as t, predicate as p
    tree, predicate = t, p


def app(name):
    return poll("the program %s on the accessibility bus" % name,
                lambda: tree.root.application(name))


def matches(node, kw):
    for key, value in kw.items():
        if key == "test":
            if not value(node):
                return False
            continue
        if getattr(node, key) != value:
            return False
    return True


def search(parent, kw, depth=0):
    """The first showing node below parent whose attributes (name, roleName, description) are kw's.
    A node that vanishes while it is read is passed over."""
    try:
        children = list(parent.children)
    except Exception:
        return None
    for child in children:
        try:
            if not child.showing:
                continue
            if matches(child, kw):
                return child
        except Exception:
            continue
        found = search(child, kw, depth + 1) if depth < 20 else None
        if found is not None:
            return found
    return None


def find(parent, what, **kw):
    return poll(what, lambda: search(parent, kw))


def maybe(parent, **kw):
    return search(parent, kw)


def window(application, caption, role=None):
    """A top-level window of the program, by its caption."""
    def probe():
        for w in application.children:
            if w.name == caption and w.showing and (role is None or w.roleName == role):
                return w
        return None
    return poll("the window \"%s\"" % caption, probe)


def gone(application, caption):
    poll("the window \"%s\" to close" % caption,
         lambda: not any(w.name == caption and w.showing for w in application.children))


def message(application, text):
    """The message box that shows text; returns its window."""
    def probe():
        for w in application.children:
            if not w.showing:
                continue
            if maybe(w, roleName="label", name=text) is not None:
                return w
        return None
    return poll("the message \"%s\"" % text, probe)


def click_button(parent, caption):
    b = find(parent, "the button \"%s\"" % caption, name=caption, roleName="push button")
    b.click()
    return b


def press(node):
    """Presses a button through the accessibility interface's action, as assistive tools do: unlike a
    pointer click it is not taken by a pop-up that stands open meanwhile (a file name's completions)."""
    actions = {name.lower(): action for name, action in node.actions.items()}
    for name in ("press", "click", "activate"):
        if name in actions:
            actions[name].do()
            return
    node.click()


def answer(application, text, button):
    w = message(application, text)
    S.screenshot("message")
    click_button(w, button)
    poll("the message \"%s\" to close" % text, lambda: maybe(w, roleName="label", name=text) is None or not w.showing)


def centre(node):
    x, y = node.position
    w, h = node.size
    return x + w // 2, y + h // 2


# The clipboard's owner: a small program of the road's own that holds each text it is given on the
# display's clipboard and hands it to whoever pastes it, until the next text.
CLIPBOARD_OWNER = r"""
import json, sys
import gi
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, Gtk
clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
def take(channel, condition):
    line = sys.stdin.buffer.readline()
    if not line:
        Gtk.main_quit()
        return False
    clipboard.set_text(json.loads(line.decode("utf-8")), -1)
    sys.stdout.write("held\n")
    sys.stdout.flush()
    return True
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, take)
Gtk.main()
"""


class Clipboard:
    def __init__(self):
        self.owner = None

    def hold(self, text):
        """Puts text on the clipboard; returns once the clipboard holds it."""
        if self.owner is None or self.owner.poll() is not None:
            env = dict(os.environ)
            env["NO_AT_BRIDGE"] = "1"  # the owner is no program the road looks at
            log = open(os.path.join(S.work, "clipboard.log"), "ab")
            self.owner = subprocess.Popen(["/usr/bin/python3", "-c", CLIPBOARD_OWNER], stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE, stderr=log, env=env, start_new_session=True)
            S.processes.append(self.owner)
        self.owner.stdin.write((json.dumps(text) + "\n").encode("utf-8"))
        self.owner.stdin.flush()
        ready, _, _ = select.select([self.owner.stdout], [], [], WAIT)
        if not ready or self.owner.stdout.readline() != b"held\n":
            raise RoadError("the clipboard did not take the text \"%s\"" % text)


CLIPBOARD = Clipboard()


def set_text(node, text):
    """Fills a text control as a user pastes into it: the control takes the focus, its old text is selected
    and replaced by the clipboard's, so that every letter arrives whole (typed keys lose the letters a
    keyboard map lacks); then the control must show exactly the text."""
    node.grabFocus()
    poll("the focus on %s" % node.description, lambda: node.focused, timeout=10)
    xdo("key", "--clearmodifiers", "ctrl+a")
    if text:
        CLIPBOARD.hold(text)
        xdo("key", "--clearmodifiers", "ctrl+v")
    else:
        xdo("key", "--clearmodifiers", "BackSpace")
    poll("the text \"%s\" in %s" % (text, node.description), lambda: node.text == text, timeout=15)


def drag(from_xy, to_xy, button=1):
    xdo("mousemove", from_xy[0], from_xy[1])
    time.sleep(0.1)
    xdo("mousedown", button)
    x0, y0 = from_xy
    x1, y1 = to_xy
    for i in range(1, 11):
        xdo("mousemove", x0 + (x1 - x0) * i // 10, y0 + (y1 - y0) * i // 10)
        time.sleep(0.03)
    time.sleep(0.1)
    xdo("mouseup", button)
    time.sleep(0.2)



def focus_within(node, depth=0):
    """Whether node or a node inside it has the keyboard focus (a list reports it on its current item)."""
    if node.focused:
        return True
    return depth < 8 and any(focus_within(child, depth + 1) for child in node.children)


def selected(node):
    """Whether an item of a list is its highlighted one."""
    return node.getState().contains(pyatspi.STATE_SELECTED)


def dump_tree(path):
    """What the accessibility bus shows of every program, for a run that failed."""
    with open(path, "w") as out:
        def walk(node, depth):
            if depth > 12:
                return
            try:
                out.write("%s%s \"%s\" [%s]%s\n" % ("  " * depth, node.roleName, node.name, node.description,
                                                    "" if node.showing else " hidden"))
                for child in node.children:
                    walk(child, depth + 1)
            except Exception as e:
                out.write("%s(%s)\n" % ("  " * depth, e))
        for application in tree.root.applications():
            walk(application, 0)
