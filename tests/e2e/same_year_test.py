"""QUIZ Intelligence through the real program: a playlist (.m3u8) of songs whose tags carry
their years, "Look for same year" chosen from the menu, and for a few questions all four answers
share the right answer's year, read through the accessibility interface."""

import os
import struct
import sys
import tempfile

import velkora_e2e as e2e
import wizard_steps as wizard

YEARS = (1970, 1985, 2000)


def info_chunk(fields):
    body = b"INFO"
    for key, value in fields:
        data = value.encode() + b"\0"
        if len(data) % 2:
            data += b"\0"
        body += key + struct.pack("<I", len(data)) + data
    return b"LIST" + struct.pack("<I", len(body)) + body


def tagged_wav(path, artist, title, year, genre):
    """Eleven seconds of silence (long enough to be a song) with a RIFF INFO list, as many tools
    write it."""
    rate = 2000
    samples = b"\0\0" * (rate * 11)
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    info = info_chunk([(b"IART", artist), (b"INAM", title), (b"ICRD", str(year)), (b"IGNR", genre)])
    data = b"data" + struct.pack("<I", len(samples)) + samples
    body = b"WAVE" + fmt + info + data
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def playlist(folder):
    lines = ["#EXTM3U"]
    for year in YEARS:
        for n in range(4):
            name = "%d Song %s" % (year, "ABCD"[n])
            tagged_wav(os.path.join(folder, "%d-%d.wav" % (year, n)), "Band %d" % n, name, year, "Pop")
            lines += ["#EXTINF:1,%s" % name, "%d-%d.wav" % (year, n)]
    path = os.path.join(folder, "years.m3u8")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def answers(main):
    return [e2e.text_of(e2e.find(main, name="Answer %d" % n)) for n in range(1, 5)]


def same_year(program, home):
    folder = tempfile.mkdtemp(prefix="velkora-years-")
    e2e.answer_release_message()
    setup = wizard.settings_step(playlist(folder))
    wizard.player_step(setup, "One player", [("Ann", "asdf")])
    main = wizard.start(wizard.wait_for_loaded())

    item = e2e.find(main, role="menu item", name="Look for same year", visible=False)
    e2e.check(item is not None and item.getState().contains(e2e.pyatspi.STATE_ENABLED),
              "Look for same year is available for a playlist with years")
    e2e.press(item)
    e2e.wait_for("the tick", lambda: item.getState().contains(e2e.pyatspi.STATE_CHECKED))

    for q in range(1, 5):
        header = "%d ~ What artist/song?" % q
        e2e.wait_for(header, lambda: e2e.text_of(e2e.find(main, name="Question")) == header, 15)
        shown = answers(main)
        e2e.log("question", q, shown)
        if q > 1:  # question 1 was drawn before the choice
            years = {answer.split()[0] for answer in shown}
            e2e.check(len(years) == 1, "question %d: answers of one year, got %s" % (q, shown))
        e2e.give_keyboard("Velkora ~The Biggest Music Quiz~ SP")
        e2e.type_text("a")
        e2e.wait_for("the reveal of question %d" % q,
                     lambda: e2e.find(main, name="Player 1 picture").description, 10, 0.05)
    e2e.check(program.poll() is None, "the program runs on")


if __name__ == "__main__":
    sys.exit(e2e.run(same_year))
