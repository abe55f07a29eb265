"""A show through the real program: four rounds of two questions, one of each rule (Point builder
with Song, Fastest finger with Artist, Stop the clock with Year, High stakes with Song), remembered
from an earlier evening, on a playlist of tagged songs made for the test. One player on a key set,
one on a phone. Every round opens with its title card (its number, name and rule), which Enter
ends; every reveal's points follow the round's rule (the key set answers first in Fastest finger;
both stake before each High stakes song); the results show each player's round scores."""

import os
import random
import subprocess
import sys
import time

import game_reveal as reveal
import velkora_e2e as e2e
import wizard_steps as wizard
from phone_driver import Phones

MAIN = "Velkora ~The Biggest Music Quiz~ SP"
KEYS = "asdf"
T = 20
ROUNDS = [("Points", "Point builder", "Song"), ("Fastest", "Fastest finger", "Artist"),
          ("Clock", "Stop the clock", "Year"), ("Stakes", "High stakes", "Song")]
RULES = {
    "Point builder": "Every right answer scores 10, however fast.",
    "Fastest finger": "The first right answer scores 20, then 15, 10, and 5 for the rest.",
    "Stop the clock": "A right answer scores the seconds left.",
    "High stakes": "Stake 5 to 20 before the song: right wins it, wrong loses it.",
}


def remember_show(home):
    folder = os.path.join(home, ".config", "Velkora")
    os.makedirs(folder, exist_ok=True)
    lines = ["[show]", "chosen=true"]
    for r, (name, rule, kind) in enumerate(ROUNDS, 1):
        lines += ["rounds\\%d\\name=%s" % (r, name), "rounds\\%d\\type=%s" % (r, rule),
                  "rounds\\%d\\kind=%s" % (r, kind), "rounds\\%d\\questions=2" % r]
    lines.append("rounds\\size=%d" % len(ROUNDS))
    with open(os.path.join(folder, "Velkora.conf"), "w") as conf:
        conf.write("\n".join(lines) + "\n")


def tagged_playlist(home):
    """Eight songs of eight bands, each of its own year."""
    folder = os.path.join(home, "music")
    os.makedirs(folder, exist_ok=True)
    paths = []
    for s in range(8):
        path = os.path.join(folder, "song%d.mp3" % s)
        subprocess.run(["ffmpeg", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                        "sine=frequency=%d:duration=25" % (300 + 40 * s), "-c:a", "libmp3lame",
                        "-b:a", "64k", "-metadata", "artist=Band %s" % "ABCDEFGH"[s],
                        "-metadata", "title=Tune %d" % s, "-metadata", "date=%d" % (1970 + 3 * s),
                        path], check=True)
        paths.append(path)
    playlist = os.path.join(folder, "show.m3u")
    with open(playlist, "w") as m3u:
        m3u.write("\n".join(paths) + "\n")
    return playlist


def points_of(text):
    if text is None:
        return None
    return -int(text[1:]) if text.startswith("\u2212") else int(text.lstrip("+"))


def title_card(main, number):
    name, rule, _ = ROUNDS[number - 1]
    caption = "Round %d of %d" % (number, len(ROUNDS))
    e2e.wait_for(caption, lambda: e2e.find(main, role="label", name=caption), 15)
    e2e.check(e2e.find(main, role="label", name=name) is not None, "the card names round " + name)
    e2e.check(e2e.find(main, role="label", name=RULES[rule]) is not None, "the card reads " + RULES[rule])
    e2e.log("title card", caption, name)
    e2e.give_keyboard(MAIN)
    e2e.key("Return")
    e2e.wait_for(caption + " to go", lambda: e2e.find(main, role="label", name=caption) is None, 5)


def play(main, phones):
    script = random.Random(33)
    scores = {1: 0, 2: 0}
    rounds = {1: [], 2: []}
    question = 0
    for number, (name, rule, kind) in enumerate(ROUNDS, 1):
        title_card(main, number)
        earned = {1: 0, 2: 0}
        for _ in range(2):
            question += 1
            stakes = {1: 4, 2: 2}
            if rule == "High stakes":
                e2e.wait_for("the stakes", lambda: e2e.text_of(e2e.find(main, name="Question")).startswith("High stakes"), 10)
                e2e.give_keyboard(MAIN)
                e2e.type_text(KEYS[stakes[1] - 1])
                phones.ask("press", 2, stakes[2])
            header = "%d ~ %s" % (question, {"Song": "What artist/song?", "Artist": "Who sings it?",
                                             "Year": "When was it released?"}[kind])
            e2e.wait_for(header, lambda: e2e.text_of(e2e.find(main, name="Question")) == header, 15)
            chosen = {p: script.randint(1, 4) for p in (1, 2)}
            e2e.give_keyboard(MAIN)
            e2e.type_text(KEYS[chosen[1] - 1])
            # The key set's answer is taken before the phone presses: first in Fastest finger.
            e2e.wait_for("the key set's answer", lambda: e2e.find(main, name="Player 1 answered"), 5)
            phones.ask("press", 2, chosen[2])
            right, shown = e2e.wait_for("the reveal of question %d" % question,
                                        lambda: reveal.read_reveal(main, 2), 10, 0.05)
            rights = [p for p in (1, 2) if chosen[p] == right]
            for p in (1, 2):
                answer, points_text, score = shown[p]
                e2e.check(answer == chosen[p], "question %d: player %d's answer" % (question, p))
                points = points_of(points_text) or 0
                if rule == "Point builder":
                    expected = T // 2 if p in rights else 0
                elif rule == "Fastest finger":
                    expected = [20, 15][rights.index(p)] if p in rights else 0
                elif rule == "Stop the clock":
                    expected = points if p in rights and 0 < points <= T else 0
                else:
                    stake = stakes[p] * T // 4
                    expected = stake if p in rights else -min(stake, scores[p])
                e2e.check(points == expected, "question %d (%s): player %d shows %s, expected %d"
                          % (question, rule, p, points_text, expected))
                scores[p] += expected
                earned[p] += expected
                e2e.check(score == scores[p], "question %d: player %d's score %d, expected %d"
                          % (question, p, score, scores[p]))
            e2e.log("question", question, rule, kind, "right", right, "chosen", chosen, "scores", scores)
        for p in (1, 2):
            rounds[p].append(earned[p])
    return scores, rounds


def show(program, home):
    e2e.answer_release_message()
    phones = Phones()
    try:
        playlist = tagged_playlist(home)
        settings = wizard.open_settings()
        e2e.press(e2e.find(settings, role="push button", name="Browse"))
        wizard.choose_in_file_dialog(playlist)
        e2e.wait_for("the chosen path", lambda: e2e.text_of(e2e.find(settings, name="Playlist file")) == playlist)
        # The show remembered: its rounds make the length.
        e2e.wait_for("the show's line", lambda: e2e.find(settings, role="label", name="4 rounds, 8 questions"))
        e2e.press(e2e.wait_for("Next", lambda: wizard.enabled(e2e.find(settings, role="push button", name="Next"))))
        setup = e2e.wait_for("the player setup", lambda: e2e.window("Player setup"))
        wizard.player_step(setup, "Two players", [])
        wizard.set_up_players(setup, [("Keys", "keyboard 1", KEYS), ("Pia", "phone", None)], phones)
        loading = wizard.wait_for_loaded()
        kinds = e2e.wait_for("the kinds line", lambda: e2e.find(loading, role="label", name="Songs for the show: 8 with an artist, 8 with a year"))
        e2e.check(kinds is not None, "the loading window counts the songs of each kind")
        e2e.press(e2e.wait_for("Start!", lambda: wizard.enabled(e2e.find(loading, role="push button", name="Start!"))))
        main = e2e.main_window()
        scores, rounds = play(main, phones)
        results = e2e.wait_for("the results", lambda: e2e.window("Results"), 20)
        for p, name in ((1, "Keys"), (2, "Pia")):
            expected = " + ".join(str(r) for r in rounds[p])
            e2e.wait_for("%s's round scores %s" % (name, expected),
                         lambda: e2e.find(results, role="label", name=expected), 5)
        e2e.log("round scores", rounds, "totals", scores)
        e2e.check(program.poll() is None, "the program runs on")
    finally:
        phones.close()


if __name__ == "__main__":
    sys.exit(e2e.run(show, prepare=remember_show))
