"""The real program starts, shows its release message, and its main window follows."""

import sys
import time

import velkora_e2e as e2e


def smoke(program, home):
    e2e.answer_release_message()
    main = e2e.main_window()
    e2e.check(main is not None, "main window")
    logo = e2e.find(main, name="Velkora logo")
    e2e.check(logo is not None, "the idle look shows the logo")
    e2e.check(program.poll() is None, "the program runs on")


if __name__ == "__main__":
    sys.exit(e2e.run(smoke))
