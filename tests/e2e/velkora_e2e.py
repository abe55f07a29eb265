"""Drives the real Velkora program under Xvfb: real key presses through xdotool, the widgets read
through the desktop accessibility interface (AT-SPI)."""

import os
import subprocess
import sys
import time

import pyatspi

PROGRAM = os.environ.get("VELKORA_PROGRAM", "")


class Failure(Exception):
    pass


def log(*parts):
    print(time.strftime("%H:%M:%S"), *parts, flush=True)


def check(condition, message):
    if not condition:
        raise Failure(message)


def start_accessibility_bus():
    launcher = "/usr/libexec/at-spi-bus-launcher"
    bus = subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    # Ready once it owns its name on the session bus (asked without starting another one).
    ask = ["dbus-send", "--session", "--dest=org.freedesktop.DBus", "--print-reply",
           "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"]
    wait_for("the accessibility bus",
             lambda: "boolean true" in subprocess.run(ask, capture_output=True, text=True).stdout,
             10, 0.05)
    return bus


def start_program(home):
    env = dict(os.environ)
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env["QT_QPA_PLATFORM"] = "xcb"
    env["HOME"] = home
    # The hall of fame and the song cache stay in the test's own home.
    env["XDG_DATA_HOME"] = os.path.join(home, ".local", "share")
    env["XDG_CACHE_HOME"] = os.path.join(home, ".cache")
    env["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    # Printers are those of a CUPS server of the test's own (private_cups), or none: never the
    # machine's.
    env["CUPS_SERVER"] = os.path.join(home, "cups", "cups.sock")
    # What the program's libraries keep at run time (PulseAudio's runtime folder among them) goes
    # with the test's folder too.
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = runtime
    env["TMPDIR"] = home
    env.pop("QT_ACCESSIBILITY", None)
    extra = os.environ.get("VELKORA_E2E_ARGS", "").split()
    limit = int(os.environ.get("VELKORA_E2E_OPEN_FILES", "0"))

    def hold_open_files():
        # The program runs as a desktop would start it: with this soft (and hard) limit on files.
        if limit:
            import resource
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))

    log_file = os.environ.get("VELKORA_E2E_PROGRAM_LOG")
    stderr = open(log_file, "w") if log_file else None
    return subprocess.Popen([PROGRAM] + extra, env=env, preexec_fn=hold_open_files, stderr=stderr)


def wait_for(what, probe, timeout=20.0, interval=0.1):
    deadline = time.time() + timeout
    while True:
        try:
            result = probe()
        except Exception:  # the accessible tree changes under our feet
            result = None
        if result:
            return result
        if time.time() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def holds(what, probe, seconds, interval=0.05):
    """Checks that something stays true for a while: a check of absence, where the program gives
    no sign to wait for (no second window, a clock that does not tick). Fails at the first look
    that finds it false."""
    deadline = time.time() + seconds
    looks = 0
    while True:
        try:
            result = probe()
        except Exception:  # the accessible tree changes under our feet
            continue
        looks += 1
        if not result:
            raise Failure("no longer true after %d looks: %s" % (looks, what))
        if time.time() > deadline:
            return
        time.sleep(interval)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name and app.name.lower() == "velkora":
            return app
    return None


def showing(accessible):
    try:
        return accessible.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find_all(root, role=None, name=None, visible=True, limit=None):
    found = []

    def walk(node, depth):
        if node is None or depth > 30:
            return
        try:
            matches = (role is None or node.getRoleName() == role) and (name is None or node.name == name)
        except Exception:
            return
        if matches and (not visible or showing(node)):
            found.append(node)
            if limit and len(found) >= limit:
                return
        try:
            count = node.childCount
        except Exception:
            return
        for i in range(count):
            if limit and len(found) >= limit:
                return
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            walk(child, depth + 1)

    walk(root, 0)
    return found


def named_parts(root):
    """Every showing part under root by its name (the first of a name), in one walk."""
    parts = {}
    for node in find_all(root):
        try:
            name = node.name
        except Exception:
            continue
        if name and name not in parts:
            parts[name] = node
    return parts


def find(root, role=None, name=None, visible=True):
    result = find_all(root, role, name, visible, limit=1)
    return result[0] if result else None


def window(title):
    app = application()
    if app is None:
        return None
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == title and showing(child):
            return child
    return None


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("press", "click", "toggle", "activate"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    action.doAction(0)


def focus(accessible):
    accessible.queryComponent().grabFocus()


def focused_window_title():
    result = subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], capture_output=True, text=True)
    return result.stdout.strip()


def active(title):
    """The window, once the program itself takes it for the active one (keys typed before that
    could be taken by the window that is losing the focus)."""
    found = window(title)
    if found is not None and found.getState().contains(pyatspi.STATE_ACTIVE):
        return found
    return None


def wait_until_active(title, timeout=10.0):
    return wait_for(title + " active", lambda: active(title), timeout, 0.05)


def wait_for_keyboard(title, timeout=10.0):
    """Waits until the window holds the keyboard, so that typed keys reach it."""
    wait_for("the keyboard in " + title, lambda: focused_window_title() == title, timeout)


def give_keyboard(title):
    """Hands the keyboard to the window if it does not hold it yet, as a click on it would."""
    if focused_window_title() == title:
        return
    found = subprocess.run(["xdotool", "search", "--name", "^%s$" % title], capture_output=True, text=True)
    for window_id in found.stdout.split():
        if subprocess.run(["xdotool", "windowactivate", "--sync", window_id], capture_output=True).returncode != 0:
            subprocess.run(["xdotool", "windowfocus", "--sync", window_id], capture_output=True)
    wait_for_keyboard(title)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "30"] + list(names), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def alert_text():
    app = application()
    if app is None:
        return None
    alert = find(app, role="alert")
    if alert is None:
        return None
    labels = [text_of(l) if False else l.name for l in find_all(alert, role="label")]
    return alert, "\n".join(label for label in labels if label)


def answer_release_message():
    alert, text = wait_for("the release message", alert_text)
    check("Velkora releaseV1.2 (mar 2007)" in text, "release message reads: " + text)
    check(alert.name == "Velkora", "release message title: " + alert.name)
    key("Return")
    wait_for("the main window", lambda: window("Velkora ~The Biggest Music Quiz~ SP"))


def main_window():
    return window("Velkora ~The Biggest Music Quiz~ SP")


SKIPPED = []


def skip(reason):
    """A part of the scenario that cannot run here: said loudly, and the scenario counts as skipped."""
    SKIPPED.append(reason)
    log("SKIPPED:", reason)


def run(test, prepare=None):
    """Runs one end-to-end scenario inside Xvfb and the accessibility bus; exits non-zero on failure,
    and with 77 (skipped) when it passed but a part of it could not run here. prepare(home), when
    given, runs before the program starts (remembered options, say)."""
    import tempfile

    import shutil

    bus = start_accessibility_bus()
    home = tempfile.mkdtemp(prefix="velkora-e2e-")
    # The scenario's own folders go inside it too, and all of it goes at the end.
    tempfile.tempdir = home
    if prepare is not None:
        prepare(home)
    program = start_program(home)
    try:
        test(program, home)
        if SKIPPED:
            log("PASSED, but without:", "; ".join(SKIPPED))
            return 77
        log("PASSED")
        return 0
    except Failure as failure:
        log("FAILED:", failure)
        return 1
    finally:
        if program.poll() is None:
            program.kill()
        program.wait()
        bus.terminate()
        tempfile.tempdir = None
        shutil.rmtree(home, ignore_errors=True)
