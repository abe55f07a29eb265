"""A broken playlist and one of three songs never lead to Start!: the quiz master is told what is
wrong and chooses another playlist from the loading window, without entering the players again."""

import os
import sys
import tempfile

import velkora_e2e as e2e
import wizard_steps as wizard


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", newline="") as out:
        out.write(text)
    return path


def refusal(loading, must_say):
    alert, text = e2e.wait_for("the refusal", e2e.alert_text, 15)
    e2e.check(must_say in text, "the message says what is wrong: " + text)
    e2e.key("Return")
    e2e.wait_for("the message to close", lambda: e2e.alert_text() is None)
    e2e.check(e2e.find(loading, role="push button", name="Start!") is None, "no Start! after a refusal")
    return e2e.wait_for("another playlist", lambda: e2e.find(loading, role="push button", name="Choose another playlist..."))


def bad_playlists(program, home):
    demo_folder = os.path.join(os.path.dirname(os.environ["VELKORA_PROGRAM"]), "demo")
    folder = tempfile.mkdtemp(prefix="velkora-lists-")
    broken = write(folder, "broken.m3u", "shopping list\r\nmilk\r\neggs\r\nbread\r\n")
    songs = sorted(name for name in os.listdir(demo_folder) if name.endswith(".wav"))[:3]
    three = write(folder, "three.m3u", "#EXTM3U\r\n" + "".join(
        "#EXTINF:20,%s\r\n%s\r\n" % (name[3:-4], os.path.join(demo_folder, name)) for name in songs))

    e2e.answer_release_message()
    setup = wizard.settings_step(broken)
    wizard.player_step(setup, "One player", [("Solo", "qwer")])
    loading = e2e.wait_for("the loading window", lambda: e2e.window("Loading..."))

    e2e.press(refusal(loading, "#EXTM3U"))
    wizard.choose_in_file_dialog(three)
    e2e.press(refusal(loading, "3 song(s)"))
    wizard.choose_in_file_dialog(os.path.join(demo_folder, "demo.m3u"))
    main = wizard.start(wizard.wait_for_loaded())
    e2e.check(e2e.text_of(e2e.find(main, name="Player 1 name")) == "Solo", "the player was kept")


if __name__ == "__main__":
    sys.exit(e2e.run(bad_playlists))
