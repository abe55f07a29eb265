"""The whole party through the real program: twelve players in two teams, two on the key sets and
ten on their phones (the pads in headless Chromium over loopback). Options, Teams is chosen; the
setup counts past five with More..., every phone takes its seat through its own link, and two
questions follow in which everybody answers: each question closes at the twelfth answer, before
its time is up, and every reveal shows all twelve players' answers, points and scores, and the two
teams' totals, the leading team first."""

import os
import random
import sys

import game_reveal as reveal
import velkora_e2e as e2e
import wizard_steps as wizard
from phone_driver import Phones

PLAYERS = 12
KEYS = {1: "asdf", 2: "hjkl"}
NAMES = {p: "Phone player %d" % p for p in range(3, PLAYERS + 1)}
NAMES.update({1: "Anna", 2: "Bob", 3: "Alexandra Montgomery"})
MAIN = "Velkora ~The Biggest Music Quiz~ SP"


def choose_teams(main):
    item = e2e.wait_for("Options, Teams", lambda: e2e.find(main, role="menu item", name="Teams", visible=False))
    e2e.press(item)
    e2e.wait_for("the tick on Teams", lambda: item.getState().contains(e2e.pyatspi.STATE_CHECKED))


def count_twelve(setup):
    e2e.wait_for("the team frame", lambda: e2e.find(setup, name="Number of teams"))
    e2e.press(e2e.wait_for("More...", lambda: wizard.enabled(e2e.find(setup, role="radio button", name="More players"))))
    count = e2e.wait_for("the player count",
                         lambda: wizard.enabled(e2e.find(setup, role="spin button", name="Number of players")))
    e2e.give_keyboard("Player setup")
    e2e.focus(count)
    e2e.key("ctrl+a")
    e2e.type_text(str(PLAYERS))
    e2e.wait_for("twelve players", lambda: e2e.find(setup, name="Player 1:")
                 and e2e.text_of(e2e.find(setup, role="spin button", name="Number of players")) == str(PLAYERS))


def team_line(main):
    """The team totals as shown, in their order: [(name, total)]."""
    line = []
    for place in (1, 2):
        name = e2e.find(main, name="Team standing %d" % place)
        total = e2e.find(main, name="Team standing %d score" % place)
        line.append((e2e.text_of(name), int(e2e.text_of(total) or 0)))
    return line


def play(main, phones):
    scores = {p: 0 for p in range(1, PLAYERS + 1)}
    script = random.Random(23)
    for q in (1, 2):
        header = "%d ~ What artist/song?" % q
        e2e.wait_for(header, lambda: e2e.text_of(e2e.find(main, name="Question")) == header, 15)
        chosen = {p: script.randint(1, 4) for p in scores}
        for p in range(3, PLAYERS + 1):
            phones.ask("press", p, chosen[p])
        e2e.give_keyboard(MAIN)
        e2e.type_text(KEYS[1][chosen[1] - 1] + KEYS[2][chosen[2] - 1])
        reveal.wait_and_check(main, q, chosen, scores)
        # Closed by the twelfth answer, not by the time running out.
        left = int(e2e.text_of(e2e.find(main, name="Time left")))
        e2e.check(left > 0, "question %d closed at the last answer with %d seconds left" % (q, left))
        red = sum(scores[p] for p in scores if p % 2 == 1)
        blue = sum(scores[p] for p in scores if p % 2 == 0)
        expected = [("Red team", red), ("Blue team", blue)]
        if blue > red:
            expected.reverse()
        e2e.wait_for("the team totals %s" % expected, lambda: team_line(main) == expected, 5)
        e2e.log("question", q, "scores", scores, "teams", expected)


def twelve_players(program, home):
    e2e.answer_release_message()
    choose_teams(e2e.main_window())
    phones = Phones()
    try:
        demo = os.path.join(os.path.dirname(e2e.PROGRAM), "demo", "demo.m3u")
        setup = wizard.settings_step(demo, "50")
        count_twelve(setup)
        wizard.set_up_players(setup, [(NAMES[p], "keyboard %d" % p if p in KEYS else "phone", KEYS.get(p))
                                      for p in range(1, PLAYERS + 1)], phones)
        e2e.log("twelve players set up")
        main = wizard.start(wizard.wait_for_loaded())
        play(main, phones)
        e2e.check(program.poll() is None, "the program runs on")
    finally:
        phones.close()


if __name__ == "__main__":
    sys.exit(e2e.run(twelve_players))
