"""A game with one key-set player and two players on their phones: the links read from the Controls
window, the pads opened in headless Chromium and pressed by their buttons' names, every reveal and
score checked, one phone dropping its connection and coming back, the final scores on the phones."""

import json
import os
import random
import subprocess
import sys
import time

import game_reveal as reveal
import velkora_e2e as e2e
import wizard_steps as wizard

QUESTIONS = 50
NAMES = {1: "Keys", 2: "Pia", 3: "Phil"}
KEYS = "asdf"


class Phones:
    def __init__(self):
        here = os.path.dirname(os.path.abspath(__file__))
        self.process = subprocess.Popen(["node", os.path.join(here, "phone_pads.mjs")], cwd=here,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, *words):
        self.process.stdin.write(" ".join(str(w) for w in words) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        e2e.check(line, "the phone driver answers " + " ".join(str(w) for w in words))
        answer = json.loads(line)
        e2e.check(answer.get("ok"), "phone driver: %s: %s" % (words, answer.get("error")))
        return answer

    def close(self):
        try:
            self.ask("quit")
        except Exception:
            pass
        self.process.kill()
        self.process.wait()


def setup_players(setup, phones):
    e2e.press(e2e.wait_for("Three players", lambda: wizard.enabled(e2e.find(setup, role="radio button", name="Three players"))))
    for number in (1, 2, 3):
        name_box = e2e.wait_for("the name box", lambda: e2e.find(setup, role="text", name="Your name"))
        if number > 1:
            e2e.press(e2e.find(setup, role="radio button", name="phone"))
        e2e.give_keyboard("Player setup")
        e2e.focus(name_box)
        e2e.type_text(NAMES[number])
        e2e.wait_for("the typed name", lambda: e2e.text_of(e2e.find(setup, role="text", name="Your name")) == NAMES[number])
        e2e.press(e2e.wait_for("Next enabled", lambda: wizard.enabled(e2e.find(setup, role="push button", name="Next"))))
        controls = e2e.wait_for("the Controls window", lambda: e2e.window("Controls"))
        if number == 1:
            e2e.wait_for_keyboard("Controls")
            time.sleep(0.3)
            e2e.type_text(KEYS)
        else:
            link = e2e.wait_for("the phone link", lambda: e2e.text_of(e2e.find(controls, role="text", name="Phone link")))
            e2e.log("player", number, "opens", link)
            e2e.check(link.startswith("http://127.0.0.1:") and "/p/" in link, "a loopback link: " + link)
            phones.ask("open", number, link)
            for n in (1, 2, 3, 4):
                phones.ask("press", number, n)
                if n < 4:
                    label = "Answer %d input" % n
                    e2e.wait_for(label, lambda: e2e.text_of(e2e.find(controls, role="text", name=label)) == str(n), 5)
        if number < 3:
            e2e.wait_for("the Controls window to close", lambda: e2e.window("Controls") is None)
            caption = "Player %d:" % (number + 1)
            e2e.wait_for(caption, lambda: e2e.find(setup, name=caption))
            time.sleep(0.3)


def play(main, phones):
    scores = {1: 0, 2: 0, 3: 0}
    script = random.Random(11)
    for q in range(1, QUESTIONS + 1):
        header = "%d ~ What artist/song?" % q
        e2e.wait_for(header, lambda: e2e.text_of(e2e.find(main, name="Question")) == header, 15)
        if q == 10:
            # Pia's Wi-Fi drops and comes back: the page reconnects and keeps her seat.
            phones.ask("reload", 2)
        chosen = {p: script.randint(1, 4) for p in (1, 2, 3)}
        for p in (2, 3):
            phones.ask("press", p, chosen[p])
        e2e.type_text(KEYS[chosen[1] - 1])
        right = reveal.wait_and_check(main, q, chosen, scores)
        if q % 10 == 1:
            for p in (2, 3):
                pad = e2e.wait_for("pad %d shows the reveal" % p,
                                   lambda: (lambda s: s if s["score"] == str(scores[p]) else None)(phones.ask("status", p)), 5)
                sign = "Right! +" if chosen[p] == right else "Wrong +0"
                e2e.check(sign in pad["status"], "pad %d after question %d reads %r" % (p, q, pad["status"]))
    e2e.log("played", QUESTIONS, "questions, scores", scores)
    return scores


def phones_game(program, home):
    e2e.answer_release_message()
    demo = os.path.join(os.path.dirname(os.environ["VELKORA_PROGRAM"]), "demo", "demo.m3u")
    phones = Phones()
    try:
        setup = wizard.settings_step(demo)
        setup_players(setup, phones)
        main = wizard.start(wizard.wait_for_loaded())
        scores = play(main, phones)
        results = e2e.wait_for("the results window", lambda: e2e.window("Results"), 15)
        for p in (1, 2, 3):
            e2e.check(e2e.find(results, role="label", name=NAMES[p]) is not None, "results name " + NAMES[p])
            e2e.check(e2e.find(results, role="label", name=str(scores[p])) is not None, "results score %d" % scores[p])
        for p in (2, 3):
            final = "Game over. Your final score: %d" % scores[p]
            e2e.wait_for("the final score on pad %d" % p, lambda: phones.ask("status", p)["status"] == final, 10)
    finally:
        phones.close()


if __name__ == "__main__":
    sys.exit(e2e.run(phones_game))
