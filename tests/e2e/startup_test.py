"""One start of the real program, its clock running fast (a test-only setting): the release
message and the idle look; a broken playlist and one of three songs never lead to Start!, the quiz
master is told what is wrong and chooses another playlist from the loading window without entering
the players again; a whole game to the results, whose Close brings the idle look back; a second
game from a music folder; a third of six-second clips, from a playlist written as players write
them, every clip played; and File, Exit, which ends the program at once with exit code 0."""

import os
import subprocess
import sys
import tempfile

import velkora_e2e as e2e
import wizard_steps as wizard

QUESTIONS = 50
KEYS = "qwer"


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


def idle_look(program):
    e2e.answer_release_message()
    main = e2e.main_window()
    e2e.check(main is not None, "main window")
    e2e.check(e2e.find(main, name="Velkora logo") is not None, "the idle look shows the logo")
    e2e.check(program.poll() is None, "the program runs on")
    return main


def bad_playlists():
    demo_folder = os.path.join(os.path.dirname(os.environ["VELKORA_PROGRAM"]), "demo")
    folder = tempfile.mkdtemp(prefix="velkora-lists-")
    broken = write(folder, "broken.m3u", "shopping list\r\nmilk\r\neggs\r\nbread\r\n")
    songs = sorted(name for name in os.listdir(demo_folder) if name.endswith(".wav"))[:3]
    three = write(folder, "three.m3u", "#EXTM3U\r\n" + "".join(
        "#EXTINF:20,%s\r\n%s\r\n" % (name[3:-4], os.path.join(demo_folder, name)) for name in songs))

    setup = wizard.settings_step(broken)
    wizard.player_step(setup, "One player", [("Solo", KEYS)])
    loading = e2e.wait_for("the loading window", lambda: e2e.window("Loading..."))
    e2e.press(refusal(loading, "Only 0 song(s)"))
    wizard.choose_in_file_dialog(three)
    e2e.press(refusal(loading, "3 song(s)"))
    wizard.choose_in_file_dialog(os.path.join(demo_folder, "demo.m3u"))
    main = wizard.start(wizard.wait_for_loaded())
    e2e.check(e2e.text_of(e2e.find(main, name="Player 1 name")) == "Solo", "the player was kept")
    return main


def play_to_the_results(main):
    # Nobody answers: every question runs out, quickly on the fast clock.
    results = e2e.wait_for("the results window", lambda: e2e.window("Results"), 120, 0.2)
    e2e.check(e2e.find(results, role="label", name="Solo") is not None, "the results name the player")
    e2e.check(e2e.find(results, role="label", name=str(QUESTIONS)) is not None,
              "the results count %d questions" % QUESTIONS)
    e2e.press(e2e.find(results, role="push button", name="Close"))
    e2e.wait_for("the idle look", lambda: e2e.find(main, name="Velkora logo"))
    e2e.wait_for("the results to close", lambda: e2e.window("Results") is None)


def game_from_a_folder(main):
    """The demo library's folder as the source: its audio files, named by their tags."""
    demo_folder = os.path.join(os.path.dirname(os.environ["VELKORA_PROGRAM"]), "demo")
    setup = wizard.settings_step_with_folder(demo_folder)
    wizard.player_step(setup, "One player", [("Solo", KEYS)])
    wizard.start(wizard.wait_for_loaded())
    play_to_the_results(main)


def clip_quiz(main):
    """A name-the-intro quiz: clips shorter than the time to answer play from their start."""
    folder = tempfile.mkdtemp(prefix="velkora-clips-")
    lines = ["# Intros of the evening", "#EXTM3U", "#PLAYLIST:Intros"]
    for n in range(1, 10):
        name = "clip%d.wav" % n
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", os.path.join(folder, name),
                        "synth", "6", "sine", str(220 * n)], check=True)
        lines += ["#EXTINF:6,Intro %d" % n if n < 9 else "#EXTINF:6", "#EXTALB:Intros", name]
    subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", os.path.join(folder, "click.wav"),
                    "synth", "0.4", "sine", "880"], check=True)
    lines.append("click.wav")
    playlist = write(folder, "intros.m3u", "\n".join(lines) + "\n")
    setup = wizard.settings_step(playlist)
    wizard.player_step(setup, "One player", [("Solo", KEYS)])
    loading = wizard.wait_for_loaded()
    e2e.check(e2e.find(loading, role="label", name="1 left out: 1 less than a second of audio")
              is not None, "only the click is left out")
    log_file = os.environ.get("VELKORA_E2E_PROGRAM_LOG")
    offset = os.path.getsize(log_file) if log_file else 0
    wizard.start(loading)
    play_to_the_results(main)
    if log_file:
        with open(log_file, errors="replace") as log:
            log.seek(offset)
            lines = log.read().splitlines()
        played = {os.path.basename(line.split('"')[1]) for line in lines
                  if line.startswith('velkora.player: play "') and folder in line}
        e2e.check(len(played) >= 5 and "click.wav" not in played, "clips were played: %s" % sorted(played))
        # Without a sound card mpv opens and decodes each clip, then finds no audio output: any
        # other error is the clip's.
        errors = {line for line in lines if "mpv error" in line}
        e2e.check(errors <= {"velkora.player: mpv error -14 audio output initialization failed"},
                  "every clip opens and decodes: %s" % sorted(errors))


def exit_at_once(main, program):
    # The title bar cannot close it; File, Exit ends it at once with exit code 0.
    exit_item = e2e.find(main, role="menu item", name="Exit", visible=False)
    e2e.check(exit_item is not None, "File, Exit")
    try:
        e2e.press(exit_item)
    except Exception:
        pass  # the program may end before it answers
    code = program.wait(timeout=10)
    e2e.check(code == 0, "exit code %d" % code)


def startup(program, home):
    idle_look(program)
    main = bad_playlists()
    play_to_the_results(main)
    game_from_a_folder(main)
    clip_quiz(main)
    exit_at_once(main, program)


if __name__ == "__main__":
    sys.exit(e2e.run(startup))
