"""The phones of the end-to-end tests: the answer pads in headless Chromium (phone_pads.mjs),
asked one line at a time."""

import json
import os
import subprocess
import tempfile

import velkora_e2e as e2e

HERE = os.path.dirname(os.path.abspath(__file__))


class Phones:
    def __init__(self):
        # The browser's profile and temporary folders go inside the scenario's own folder.
        env = dict(os.environ)
        env["TMPDIR"] = tempfile.gettempdir()
        self.process = subprocess.Popen(["node", os.path.join(HERE, "phone_pads.mjs")], cwd=HERE, env=env,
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
            # The browser closes, and takes its profile and artifacts folders with it.
            self.process.wait(15)
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
