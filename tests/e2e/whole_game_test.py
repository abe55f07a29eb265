"""A whole game through the real program: the wizard with the demo playlist, 50 questions answered
by two players on the two key sets, every reveal checked, the results, printing on a CUPS queue,
the error without a printer, and Close back to the idle look."""

import glob
import os
import random
import subprocess
import sys
import time

import game_reveal as reveal
import velkora_e2e as e2e
import wizard_steps as wizard

QUESTIONS = 50
KEYS = {1: "asdf", 2: "hjkl"}
NAMES = {1: "Alice", 2: "Bob"}


def play(main):
    scores = {1: 0, 2: 0}
    script = random.Random(7)
    for q in range(1, QUESTIONS + 1):
        header = "%d ~ What artist/song?" % q
        e2e.wait_for(header, lambda: e2e.text_of(e2e.find(main, name="Question")) == header, 15)
        chosen = {p: script.randint(1, 4) for p in (1, 2)}
        e2e.type_text(KEYS[1][chosen[1] - 1] + KEYS[2][chosen[2] - 1])
        reveal.wait_and_check(main, q, chosen, scores)
    e2e.log("played", QUESTIONS, "questions, scores", scores)
    return scores


def results_check(scores):
    results = e2e.wait_for("the results window", lambda: e2e.window("Results"), 15)
    for p in (1, 2):
        e2e.check(e2e.find(results, role="label", name=NAMES[p]) is not None, "results name " + NAMES[p])
        e2e.check(e2e.find(results, role="label", name=str(scores[p])) is not None, "results score %d" % scores[p])
    return results


def cups_available():
    return os.geteuid() == 0 and os.path.exists("/usr/sbin/cupsd") and os.path.exists("/usr/sbin/lpadmin")


def spooled_documents():
    return set(glob.glob("/var/spool/cups/d*-001"))


def print_on_cups(results, scores):
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run([os.path.join(here, "cups-pdf-queue"), "start"], check=True)
    before = spooled_documents()
    e2e.press(e2e.find(results, role="push button", name="Print"))
    document = e2e.wait_for("the spooled print job", lambda: sorted(spooled_documents() - before), 30)[0]
    time.sleep(0.5)
    text = subprocess.run(["pdftotext", "-layout", document, "-"], capture_output=True, text=True).stdout
    e2e.log("printed page:\n" + text)
    e2e.check("time to answer: 20seconds" in text, "time line")
    e2e.check("number of questions: %d" % QUESTIONS in text, "questions line")
    e2e.check("m3u file: " in text and "demo.m3u" in text, "playlist line")
    e2e.check("https://velkora.example.org/" in text, "footer")
    columns = []
    for p in (1, 2):
        lines = [line for line in text.splitlines() if NAMES[p] in line and "SCORE: %d" % scores[p] in line]
        e2e.check(len(lines) == 1, "score line of " + NAMES[p])
        columns.append(lines[0].index("SCORE: "))
    e2e.check(columns[0] == columns[1], "names padded to one column")


def print_without_printer(results):
    subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "cups-pdf-queue"), "remove"])
    e2e.press(e2e.find(results, role="push button", name="Print"))
    alert, text = e2e.wait_for("the printer error", e2e.alert_text, 20)
    e2e.check(text.startswith("Printer error: "), "printer error reads: " + text)
    e2e.check(" description: " in text, "printer error description")
    e2e.press(e2e.find(alert, role="push button", name="No"))
    e2e.wait_for("the error to close", lambda: e2e.alert_text() is None)


def whole_game(program, home):
    e2e.answer_release_message()
    demo = os.path.join(os.path.dirname(os.environ["VELKORA_PROGRAM"]), "demo", "demo.m3u")
    setup = wizard.settings_step(demo)
    wizard.player_step(setup, "Two players", [(NAMES[1], KEYS[1]), (NAMES[2], KEYS[2])])
    main = wizard.start(wizard.wait_for_loaded())
    scores = play(main)
    results = results_check(scores)
    if cups_available():
        print_on_cups(results, scores)
        print_without_printer(results)
    else:
        e2e.skip("printing on a CUPS queue (needs root to set the queue up); checked without a printer only")
        print_without_printer(results)
    e2e.check(program.poll() is None, "the program runs on after the printer error")
    e2e.press(e2e.find(results, role="push button", name="Close"))
    e2e.wait_for("the idle look", lambda: e2e.find(main, name="Velkora logo"))


if __name__ == "__main__":
    sys.exit(e2e.run(whole_game))
