"""The main window's reveal as the players see it, read through AT-SPI and checked against the
answers given."""

import velkora_e2e as e2e


def read_reveal(main, count):
    """The right answer and, for players 1 to count, the answer, points box and score the reveal
    shows; None while the reveal is not complete. One walk of the window reads them all: the
    reveal lasts three seconds, and forty walks of a twelve-player window may take longer."""
    parts = e2e.named_parts(main)
    right = None
    for n in range(1, 5):
        answer = parts.get("Answer %d" % n)
        if answer is not None and answer.description == "right answer":
            right = n
    if right is None:
        return None
    players = {}
    for p in range(1, count + 1):
        picture = parts.get("Player %d picture" % p)
        description = picture.description if picture is not None else None
        if not description:
            return None
        answer = 0 if description == "no answer" else int(description.split()[-1])
        points = parts.get("Player %d points" % p)
        score = int(e2e.text_of(parts["Player %d score" % p]))
        players[p] = (answer, e2e.text_of(points) if points is not None else None, score)
    return right, players


def wait_and_check(main, q, chosen, scores):
    """Waits for question q's reveal, checks every player's answer, points and score against the
    answers chosen and the scores so far (which it brings up to date), and returns the right
    answer."""
    right, players = e2e.wait_for("the reveal of question %d" % q, lambda: read_reveal(main, len(chosen)), 10, 0.05)
    for p, (answer, points, score) in players.items():
        e2e.check(answer == chosen[p], "question %d: player %d answered %d, shown %d" % (q, p, chosen[p], answer))
        if answer == right:
            e2e.check(points is not None and points.startswith("+"), "points shown for a right answer")
            scores[p] += int(points[1:])
        else:
            e2e.check(points is None, "no points box for a wrong answer")
        e2e.check(score == scores[p], "question %d: player %d score %d, expected %d" % (q, p, score, scores[p]))
    return right
