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
    # The title bar cannot close it; File, Exit ends it at once with exit code 0.
    exit_item = e2e.find(main, role="menu item", name="Exit", visible=False)
    e2e.check(exit_item is not None, "File, Exit")
    try:
        e2e.press(exit_item)
    except Exception:
        pass  # the program may end before it answers
    code = program.wait(timeout=10)
    e2e.check(code == 0, "exit code %d" % code)


if __name__ == "__main__":
    sys.exit(e2e.run(smoke))
