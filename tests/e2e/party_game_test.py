"""One party through the real program, at the real clock's speed. A careless quiz master clicks
Wizard twice. A game of 50 questions follows for one player on a key set and two players on their
phones (the pads in headless Chromium, pressed by their buttons' names), every reveal and score
checked. One phone's channel is dropped by the quiz and the pad reconnects by itself; another
phone opens its link again. The results and the final scores on the phones follow, then printing
on a CUPS queue of the test's own (its own cupsd, stopped by its process id) and the error without a printer. Then a new game starts while those results stay
open, the old results are closed, that game is abandoned, and Pause is chosen after the abandon."""

import os
import random
import re
import subprocess
import sys

import game_reveal as reveal
from phone_driver import Phones
from private_cups import PrivateCups
import velkora_e2e as e2e
import wizard_steps as wizard

QUESTIONS = 50
NAMES = {1: "Alice", 2: "Pia", 3: "Phil"}
KEYS = "asdf"
MAIN = "Velkora ~The Biggest Music Quiz~ SP"


def demo_playlist():
    return os.path.join(os.path.dirname(os.environ["VELKORA_PROGRAM"]), "demo", "demo.m3u")


def windows_titled(title):
    app = e2e.application()
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None and app.getChildAtIndex(i).name == title
            and e2e.showing(app.getChildAtIndex(i))]


def press_wizard():
    e2e.press(e2e.find(e2e.main_window(), role="menu item", name="Wizard", visible=False))


def answer_yes():
    alert, text = e2e.wait_for("the question to quit the game", e2e.alert_text)
    e2e.check("quit current game" in text, "the question reads: " + text)
    e2e.press(e2e.find(alert, role="push button", name="Yes"))
    e2e.wait_for("the question to close", lambda: e2e.alert_text() is None)


def clock(main):
    return e2e.text_of(e2e.find(main, name="Time left"))


def wizard_twice():
    press_wizard()
    settings = e2e.wait_for("the settings window", lambda: e2e.window("Settings"))
    press_wizard()
    # The click has been handled when the press returns; a second window would show at once.
    e2e.holds("one settings window after two Wizard clicks",
              lambda: len(windows_titled("Settings")) == 1, 1.0)
    e2e.check(settings.getRoleName() == "dialog",
              "the settings window is a dialog, not a " + settings.getRoleName())
    return settings


def pause_and_go_on(main, phones, q):
    pause = e2e.find(main, role="menu item", name="Pause", visible=False)
    e2e.press(pause)
    e2e.wait_for("Paused on the screen", lambda: e2e.find(main, name="Paused"), 5)
    for p in (2, 3):
        e2e.wait_for("Paused on pad %d" % p, lambda: phones.ask("status", p)["status"] == "Paused", 5)
    e2e.press(pause)
    e2e.wait_for("the paused sign to go", lambda: e2e.find(main, name="Paused") is None, 5)
    asked = "Question %d of %d: your answer?" % (q, QUESTIONS)
    for p in (2, 3):
        e2e.wait_for("pad %d asking again" % p, lambda: phones.ask("status", p)["status"] == asked, 5)


def play(main, phones):
    scores = {1: 0, 2: 0, 3: 0}
    sizes = {}
    script = random.Random(11)
    for q in range(1, QUESTIONS + 1):
        header = "%d ~ What artist/song?" % q
        e2e.wait_for(header, lambda: e2e.text_of(e2e.find(main, name="Question")) == header, 15)
        if q == 10:
            # Pia's channel is dropped by the quiz: her pad reconnects by itself, keeping its seat.
            phones.ask("drop", 2)
        if q == 20:
            # Phil opens his link again: the new page takes his seat over.
            phones.ask("reload", 3)
        if q == 5:
            pause_and_go_on(main, phones, q)
        chosen = {p: script.randint(1, 4) for p in (1, 2, 3)}
        if q % 10 == 1:
            # The phones read along: the four answer texts of the screen on their buttons, the
            # buttons as big as before.
            shown = [e2e.text_of(e2e.find(main, name="Answer %d" % n)) for n in (1, 2, 3, 4)]
            for p in (2, 3):
                pad = e2e.wait_for("pad %d shows the answers" % p,
                                   lambda: (lambda s: s if s["answers"] == shown else None)(phones.ask("status", p)), 5)
                if p in sizes:
                    e2e.check(pad["sizes"] == sizes[p], "pad %d buttons keep their size: %s, were %s" % (p, pad["sizes"], sizes[p]))
                sizes[p] = pad["sizes"]
                e2e.check(re.fullmatch(r"\d+ seconds? left", pad["detail"]) is not None,
                          "pad %d shows the seconds left: %r" % (p, pad["detail"]))
            if q == 1:
                # Readable at arm's length: each button's letters against its colour, as drawn.
                for button, drawn in enumerate(phones.ask("contrast", 2)["buttons"], 1):
                    e2e.log("pad button %d as drawn: %s" % (button, drawn))
                    e2e.check(drawn["ratio"] >= 4.5, "pad button %d contrast %s" % (button, drawn))
        for p in (2, 3):
            phones.ask("press", p, chosen[p])
        e2e.give_keyboard(MAIN)
        e2e.type_text(KEYS[chosen[1] - 1])
        right = reveal.wait_and_check(main, q, chosen, scores)
        if q % 10 == 1:
            for p in (2, 3):
                pad = e2e.wait_for("pad %d shows the reveal" % p,
                                   lambda: (lambda s: s if s["score"] == str(scores[p]) else None)(phones.ask("status", p)), 5)
                sign = "Right! +" if chosen[p] == right else "Wrong +0"
                e2e.check(sign in pad["status"], "pad %d after question %d reads %r" % (p, q, pad["status"]))
                told = "The answer: %d - %s" % (right, shown[right - 1])
                e2e.check(pad["detail"] == told, "pad %d tells the answer: %r, not %r" % (p, pad["detail"], told))
    e2e.log("played", QUESTIONS, "questions, scores", scores)
    return scores


def winner_line(scores):
    best = max(scores.values())
    first = [NAMES[p] for p in sorted(scores) if scores[p] == best]
    if len(first) == 1:
        return "%s wins with %d points." % (first[0], best)
    return "%s and %s share the win with %d points." % (", ".join(first[:-1]), first[-1], best)


def results_check(main, scores, phones):
    # The standings stand alone on the main screen first, the winner named.
    e2e.wait_for("the podium naming " + winner_line(scores),
                 lambda: e2e.find(main, role="label", name=winner_line(scores)), 15)
    e2e.check(e2e.window("Results") is None, "the results wait for the standings")
    results = e2e.wait_for("the results window", lambda: e2e.window("Results"), 15)
    e2e.check(e2e.find(results, role="label", name=winner_line(scores)) is not None,
              "the results name the winner")
    labels = e2e.find_all(results, role="label")

    def extents(node):
        return node.queryComponent().getExtents(e2e.pyatspi.DESKTOP_COORDS)

    for p in (1, 2, 3):
        name = e2e.find(results, role="label", name=NAMES[p])
        e2e.check(name is not None, "results name " + NAMES[p])
        # The player's own score: the label on the name's row, to its right (the number of
        # questions and the seconds to answer are labels too).
        row = extents(name)
        beside = [label.name for label in labels
                  if abs(extents(label).y - row.y) <= row.height // 2 and extents(label).x > row.x + row.width]
        e2e.check(beside == [str(scores[p])], "results score of %s: %r, not %d" % (NAMES[p], beside, scores[p]))
    for p in (2, 3):
        place = 1 + sum(1 for q in scores if scores[q] > scores[p])
        tied = [NAMES[q] for q in sorted(scores) if q != p and scores[q] == scores[p]]
        final = "Game over. Your final score: %d. You finished %s of 3%s." % (
            scores[p], {1: "1st", 2: "2nd", 3: "3rd"}[place], ", tied with " + " and ".join(tied) if tied else "")
        e2e.wait_for("the final score on pad %d" % p, lambda: phones.ask("status", p)["status"] == final, 10)
    return results


def pdf_text(document):
    return subprocess.run(["pdftotext", "-layout", document, "-"], capture_output=True, text=True).stdout


def print_on_cups(results, scores, cups):
    before = cups.documents()
    e2e.press(e2e.find(results, role="push button", name="Print"))
    document = e2e.wait_for("the spooled print job", lambda: sorted(cups.documents() - before), 30)[0]
    # The job file may still be growing: wait for the whole page.
    text = e2e.wait_for("the whole printed page", lambda: (lambda t: t if "velkora.example.org" in t else None)(pdf_text(document)), 10)
    e2e.log("printed page:\n" + text)
    e2e.check("time to answer: 20 seconds" in text, "time line")
    e2e.check("number of questions: %d" % QUESTIONS in text, "questions line")
    e2e.check("m3u file: " in text and "demo.m3u" in text, "playlist line")
    e2e.check("https://velkora.example.org/" in text, "footer")
    columns = []
    for p in (1, 2, 3):
        lines = [line for line in text.splitlines() if NAMES[p] in line and "SCORE: %d" % scores[p] in line]
        e2e.check(len(lines) == 1, "score line of " + NAMES[p])
        columns.append(lines[0].index("SCORE: "))
    e2e.check(len(set(columns)) == 1, "names padded to one column")


def print_without_printer(results):
    e2e.press(e2e.find(results, role="push button", name="Print"))
    alert, text = e2e.wait_for("the printer error", e2e.alert_text, 20)
    e2e.check(text.startswith("Printer error: "), "printer error reads: " + text)
    e2e.check(" description: " in text, "printer error description")
    e2e.press(e2e.find(alert, role="push button", name="No"))
    e2e.wait_for("the error to close", lambda: e2e.alert_text() is None)


def printing(results, scores, program, home):
    cups = PrivateCups(home)
    try:
        if cups.start():
            print_on_cups(results, scores, cups)
        else:
            e2e.skip("printing on a CUPS queue of the test's own: " + cups.why_not)
    finally:
        # Stopped by its process id: the program then has no printer at all.
        cups.stop()
    print_without_printer(results)
    e2e.check(program.poll() is None, "the program runs on after the printer error")


def new_game_while_the_results_stay_open():
    press_wizard()
    answer_yes()
    settings = e2e.wait_for("the settings window", lambda: e2e.window("Settings"))
    setup = wizard.settings_step(demo_playlist(), "250", settings)
    wizard.player_step(setup, "One player", [("Bob", KEYS)])
    main = wizard.start(wizard.wait_for_loaded())
    e2e.check(e2e.find(e2e.window("Results"), role="label", name=NAMES[1]) is not None,
              "the open results still show the first game")
    e2e.press(e2e.find(e2e.window("Results"), role="push button", name="Close"))
    e2e.wait_for("the results to close", lambda: e2e.window("Results") is None)
    before = clock(main)
    e2e.wait_for("the clock to run on after the old results were closed", lambda: clock(main) != before, 5)
    e2e.check(e2e.find(main, name="Question") is not None, "the running game stays on screen")
    return main


def pause_after_an_abandon(main, program):
    press_wizard()
    answer_yes()
    e2e.wait_for("the settings window", lambda: e2e.window("Settings"))
    pause = e2e.find(main, role="menu item", name="Pause", visible=False)
    e2e.check(not pause.getState().contains(e2e.pyatspi.STATE_ENABLED), "Pause is off after the abandon")
    e2e.press(pause)
    stopped = clock(main)
    # A running clock ticks every second.
    e2e.holds("the abandoned clock stays where it stopped", lambda: clock(main) == stopped, 2.0)
    e2e.check(program.poll() is None, "the program runs on")


def party(program, home):
    e2e.answer_release_message()
    phones = Phones()
    try:
        settings = wizard_twice()
        setup = wizard.settings_step(demo_playlist(), "50", settings)
        e2e.press(e2e.wait_for("Three players", lambda: wizard.enabled(
            e2e.find(setup, role="radio button", name="Three players"))))
        wizard.set_up_players(setup, [(NAMES[1], None, KEYS), (NAMES[2], "phone", None),
                                      (NAMES[3], "phone", None)], phones)
        main = wizard.start(wizard.wait_for_loaded())
        scores = play(main, phones)
        results = results_check(main, scores, phones)
        printing(results, scores, program, home)
    finally:
        phones.close()
    main = new_game_while_the_results_stay_open()
    pause_after_an_abandon(main, program)


if __name__ == "__main__":
    sys.exit(e2e.run(party))
