"""The party room: the real program on a 1920x1080 screen with a window manager. A game starts in
a window, full screen is turned on from the Options menu, a question is played; the answers and
the clock are read through the accessibility interface, at least twice their windowed size and
inside the screen. F11 brings the window back. A screenshot is kept as an artefact."""

import os
import subprocess
import sys

import velkora_e2e as e2e
import wizard_steps as wizard

SCREEN = (1920, 1080)
ELEMENTS = ["Answer 1", "Answer 2", "Answer 3", "Answer 4", "Time left"]


def extents(main):
    found = {}
    for name in ELEMENTS:
        box = e2e.find(main, name=name)
        e = box.queryComponent().getExtents(e2e.pyatspi.DESKTOP_COORDS)
        found[name] = (e.x, e.y, e.width, e.height)
    return found


def screenshot(name):
    folder = os.environ.get("VELKORA_E2E_ARTIFACTS")
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)

    def pixels():
        return subprocess.run(["import", "-window", "root", "rgb:-"], capture_output=True).stdout

    # Two captures alike: the window has finished painting.
    e2e.wait_for("the screen to settle", lambda: pixels() == pixels(), 5, 0.05)
    subprocess.run(["import", "-window", "root", path], check=False)
    e2e.log("screenshot kept:", path)


def full_screen(program, home):
    e2e.answer_release_message()
    demo = os.path.join(os.path.dirname(os.environ["VELKORA_PROGRAM"]), "demo", "demo.m3u")
    setup = wizard.settings_step(demo)
    wizard.player_step(setup, "One player", [("Ann", "asdf")])
    main = wizard.start(wizard.wait_for_loaded())
    windowed = extents(main)
    e2e.log("windowed:", windowed)

    item = e2e.find(main, role="menu item", name="Full screen", visible=False)
    e2e.check(item is not None, "Options, Full screen")
    e2e.press(item)
    big = e2e.wait_for("the full-screen layout",
                       lambda: (lambda now: now if now["Answer 1"][2] >= 2 * windowed["Answer 1"][2] else None)(extents(main)))
    e2e.log("full screen:", big)
    for name in ELEMENTS:
        x, y, w, h = big[name]
        _, _, w0, h0 = windowed[name]
        e2e.check(w >= 2 * w0 and h >= 2 * h0, "%s grew from %dx%d to only %dx%d" % (name, w0, h0, w, h))
        e2e.check(x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1],
                  "%s lies inside the screen: %s" % (name, big[name]))

    # A question is played in full screen.
    header = "1 ~ What artist/song?"
    e2e.check(e2e.text_of(e2e.find(main, name="Question")) == header, "question 1 is open")
    e2e.wait_for_keyboard("Velkora ~The Biggest Music Quiz~ SP")
    e2e.type_text("s")
    e2e.wait_for("the reveal", lambda: e2e.find(main, name="Player 1 picture").description, 10, 0.05)
    screenshot("full-screen-reveal.png")
    e2e.wait_for("question 2", lambda: e2e.text_of(e2e.find(main, name="Question")) == "2 ~ What artist/song?", 15)

    # F11 brings the window back at its designed size, and so does Escape.
    e2e.key("F11")
    e2e.wait_for("the windowed layout", lambda: extents(main)["Answer 1"][2] == windowed["Answer 1"][2])
    e2e.key("F11")
    e2e.wait_for("full screen again", lambda: extents(main)["Answer 1"][2] == big["Answer 1"][2])
    e2e.key("Escape")
    e2e.wait_for("the windowed layout after Escape",
                 lambda: extents(main)["Answer 1"][2] == windowed["Answer 1"][2])
    e2e.check(program.poll() is None, "the program runs on")


if __name__ == "__main__":
    sys.exit(e2e.run(full_screen))
