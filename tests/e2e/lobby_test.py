"""A party where the guests join by themselves: Options, Teams; in the player setup "Phones join by
themselves" and "Only phones"; the lobby opens on the main screen in full screen, with a QR code of
a quarter of the screen's height or more. Ten headless phones open the lobby's link one after
another, each typing a name, picking a picture and a team, with no step at the computer between
them: all ten are seated within 60 s of the lobby opening, shown on the main screen at once, each
phone told its team. The quiz master removes one guest (told on the phone), starts from the lobby,
and the nine play question 1 on the channels they joined with."""

import os
import sys
import time

import velkora_e2e as e2e
import wizard_steps as wizard
from full_screen_test import screenshot
from phone_driver import Phones
from twelve_players_test import choose_teams

# Two names a guest might type: the longest allowed, and one that looks like markup.
GUESTS = [("Alexandra Montgomery", 1, "woman"), ("<b>Bo</b>", 2, "man")] + [
    ("Guest %d" % g, 1 + g % 2, "woman" if g % 3 else "man") for g in range(3, 11)]
TEAMS = {1: "Red team", 2: "Blue team"}
SEATED_WITHIN = 60.0


def open_lobby():
    demo = os.path.join(os.path.dirname(e2e.PROGRAM), "demo", "demo.m3u")
    setup = wizard.settings_step(demo, "50")
    e2e.press(e2e.wait_for("Phones join by themselves",
                           lambda: e2e.find(setup, role="check box", name="Phones join by themselves")))
    e2e.press(e2e.wait_for("Only phones",
                           lambda: wizard.enabled(e2e.find(setup, role="radio button", name="Only phones"))))
    e2e.press(e2e.wait_for("Open the lobby",
                           lambda: wizard.enabled(e2e.find(setup, role="push button", name="Open the lobby"))))
    main = e2e.main_window()
    return main, e2e.wait_for("the join link", lambda: e2e.find(main, name="Join link"))


def lobby(program, home):
    e2e.answer_release_message()
    main = e2e.main_window()
    choose_teams(main)
    phones = Phones()
    try:
        main, link_box = open_lobby()
        opened = time.time()
        link = e2e.text_of(link_box)
        e2e.check(link.startswith("http://127.0.0.1:") and "/j/" in link, "the lobby's link: " + link)
        code = e2e.find(main, name="Join QR code").queryComponent().getExtents(e2e.pyatspi.DESKTOP_COORDS)
        e2e.check(code.height >= 1080 // 4, "the QR code's place is %dx%d" % (code.width, code.height))
        e2e.log("lobby open: code %dx%d, link %s" % (code.width, code.height, link))

        names = [name for name, _, _ in GUESTS]
        for i, (name, team, picture) in enumerate(GUESTS, 1):
            phones.ask("join", i, team, picture, link, name)
        e2e.wait_for("ten guests on the main screen",
                     lambda: all(e2e.find(main, role="label", name=n) for n in names),
                     max(0.1, SEATED_WITHIN - (time.time() - opened)))
        e2e.log("ten guests seated %.1f s after the lobby opened" % (time.time() - opened))
        e2e.check(e2e.find(main, role="label", name="Players: 10 of 12") is not None, "ten of twelve")
        screenshot("lobby-ten-guests.png")
        for i, (name, team, _) in enumerate(GUESTS, 1):
            pad = phones.ask("status", i)
            e2e.check(pad["status"].startswith("You're in"), "pad %d: %s" % (i, pad["status"]))
            e2e.check(pad["detail"] == "Your team: " + TEAMS[team], "pad %d: %s" % (i, pad["detail"]))
            e2e.check(pad["name"] == name, "pad %d shows its own name: %s" % (i, pad["name"]))

        # The fourth guest is taken out: gone from the screen, told on the phone.
        e2e.press(e2e.find(main, role="push button", name="Remove " + names[3]))
        e2e.wait_for("the fourth guest gone", lambda: e2e.find(main, role="label", name=names[3]) is None)
        e2e.wait_for("the fourth phone told",
                     lambda: "took you out" in phones.ask("status", 4)["status"])

        e2e.press(e2e.find(main, role="push button", name="Start"))
        main = wizard.start(wizard.wait_for_loaded())
        players = [g for g in range(1, 11) if g != 4]
        for p, guest in enumerate(players, 1):
            shown = e2e.text_of(e2e.find(main, name="Player %d name" % p))
            e2e.check(shown == names[guest - 1], "player %d is %s: %s" % (p, names[guest - 1], shown))
        for guest in players:
            e2e.wait_for("pad %d asks" % guest, lambda: "your answer" in phones.ask("status", guest)["status"], 10)
            phones.ask("press", guest, 1 + guest % 4)
        # Nine answers close the question before its time.
        for guest in players:
            e2e.wait_for("pad %d's reveal" % guest,
                         lambda: phones.ask("status", guest)["status"].startswith(("Right!", "Wrong")), 15)
        e2e.check(program.poll() is None, "the program runs on")
    finally:
        phones.close()


if __name__ == "__main__":
    sys.exit(e2e.run(lobby))
