"""A careless quiz master through the real program: Wizard clicked twice, the results of one game
left open while the next one starts and then closed, Pause chosen after a game was abandoned."""

import os
import sys
import time

import velkora_e2e as e2e
import wizard_steps as wizard

QUESTIONS = 50
KEYS = "asdf"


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


def set_up_one_player(name, questions="50", settings=None):
    demo = os.path.join(os.path.dirname(os.environ["VELKORA_PROGRAM"]), "demo", "demo.m3u")
    setup = wizard.settings_step(demo, questions, settings)
    wizard.player_step(setup, "One player", [(name, KEYS)])
    return wizard.start(wizard.wait_for_loaded())


def play_to_the_end(main):
    for q in range(1, QUESTIONS + 1):
        header = "%d ~ What artist/song?" % q
        e2e.wait_for(header, lambda: e2e.text_of(e2e.find(main, name="Question")) == header, 15)
        e2e.type_text(KEYS[q % 4])
        e2e.wait_for("the reveal of question %d" % q,
                     lambda: e2e.find(main, name="Player 1 picture").description, 10, 0.05)


def clock(main):
    return e2e.text_of(e2e.find(main, name="Time left"))


def careless(program, home):
    e2e.answer_release_message()

    # Wizard twice: one settings window, announced as a dialog.
    press_wizard()
    e2e.wait_for("the settings window", lambda: e2e.window("Settings"))
    press_wizard()
    time.sleep(1.0)
    e2e.check(len(windows_titled("Settings")) == 1, "one settings window after two Wizard clicks")
    e2e.check(e2e.window("Settings").getRoleName() == "dialog",
              "the settings window is a dialog, not a " + e2e.window("Settings").getRoleName())

    main = set_up_one_player("Ann")
    play_to_the_end(main)
    first = e2e.wait_for("the results window", lambda: e2e.window("Results"), 15)
    first_score = [label.name for label in e2e.find_all(first, role="label") if label.name.isdigit()]
    e2e.log("first game's results:", first_score)

    # A new game starts while the first game's results stay open.
    press_wizard()
    answer_yes()
    settings = e2e.wait_for("the settings window", lambda: e2e.window("Settings"))
    main = set_up_one_player("Bob", "250", settings)
    e2e.check(e2e.find(e2e.window("Results"), role="label", name="Ann") is not None,
              "the open results still show the first game")
    e2e.press(e2e.find(e2e.window("Results"), role="push button", name="Close"))
    e2e.wait_for("the results to close", lambda: e2e.window("Results") is None)
    before = clock(main)
    time.sleep(2.5)
    e2e.check(e2e.find(main, name="Question") is not None, "the running game stays on screen")
    e2e.check(clock(main) != before, "the clock runs on after the old results were closed")

    # Abandoned: Pause can no longer bring the old song and clock back.
    press_wizard()
    answer_yes()
    e2e.wait_for("the settings window", lambda: e2e.window("Settings"))
    pause = e2e.find(main, role="menu item", name="Pause", visible=False)
    e2e.check(not pause.getState().contains(e2e.pyatspi.STATE_ENABLED), "Pause is off after the abandon")
    e2e.press(pause)
    stopped = clock(main)
    time.sleep(2.5)
    e2e.check(clock(main) == stopped, "the abandoned clock stays where it stopped")
    e2e.check(program.poll() is None, "the program runs on")


if __name__ == "__main__":
    sys.exit(e2e.run(careless))
