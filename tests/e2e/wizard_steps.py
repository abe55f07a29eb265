"""The setup wizard, driven as a quiz master would: menu, file dialog, player setup, keys."""

import os

import velkora_e2e as e2e


def open_settings():
    main = e2e.main_window()
    wizard = e2e.wait_for("the Wizard menu", lambda: e2e.find(main, role="menu item", name="Wizard", visible=False))
    e2e.press(wizard)
    return e2e.wait_for("the settings window", lambda: e2e.window("Settings"))


def choose_in_dialog(title, path):
    """Types the path into the file dialog of that title, and Return."""
    e2e.wait_for("the %s dialog" % title, lambda: e2e.window(title))
    e2e.wait_until_active(title)
    e2e.wait_for_keyboard(title)
    e2e.type_text(path)
    e2e.key("Return")
    e2e.wait_for("the %s dialog to close" % title, lambda: e2e.window(title) is None)


def choose_in_file_dialog(path):
    choose_in_dialog("Open", path)


def settings_step(playlist, questions="50", settings=None):
    """From the Wizard menu, or from the settings window already open."""
    if settings is None:
        settings = open_settings()
    browse = e2e.find(settings, role="push button", name="Browse")
    e2e.press(browse)
    choose_in_file_dialog(playlist)
    path_box = e2e.find(settings, name="Playlist file")
    e2e.wait_for("the chosen path", lambda: e2e.text_of(path_box) == playlist)
    return choose_length_then_next(settings, questions)


def choose_length_then_next(settings, questions):
    length = e2e.find(settings, name="Quiz length")
    e2e.give_keyboard("Settings")
    e2e.focus(length)
    e2e.key("Home")
    for _ in range(["50", "100", "150", "200", "250"].index(questions)):
        e2e.key("Down")
    e2e.wait_for("quiz length " + questions,
                 lambda: e2e.find(settings, name="Quiz length").description == questions)
    next_button = e2e.wait_for("Next enabled", lambda: enabled(e2e.find(settings, role="push button", name="Next")))
    e2e.press(next_button)
    return e2e.wait_for("the player setup", lambda: e2e.window("Player setup"))


def settings_step_with_folder(folder, questions="50"):
    """From the Wizard menu: a music folder instead of a playlist."""
    settings = open_settings()
    e2e.press(e2e.find(settings, role="push button", name="Choose a music folder"))
    choose_in_dialog("Choose a music folder", folder)
    path_box = e2e.find(settings, name="Playlist file")
    e2e.wait_for("the chosen folder", lambda: e2e.text_of(path_box).rstrip("/") == folder.rstrip("/"))
    return choose_length_then_next(settings, questions)


def enabled(accessible):
    if accessible is not None and accessible.getState().contains(e2e.pyatspi.STATE_ENABLED):
        return accessible
    return None


def player_step(setup, count_caption, players):
    """players: list of (name, four answer keys), on the devices the setup offers."""
    e2e.press(e2e.wait_for(count_caption, lambda: enabled(e2e.find(setup, role="radio button", name=count_caption))))
    set_up_players(setup, [(name, None, keys) for name, keys in players])


def device_option(setup, device):
    """The enabled option of a device by its caption; a key set by its number alone, as its
    caption goes on with its keys: "keyboard 2" finds "keyboard 2 (U I O P)"."""
    for button in e2e.find_all(setup, role="radio button"):
        if button.name == device or button.name.startswith(device + " ("):
            return button if enabled(button) else None
    return None


def set_up_players(setup, players, phones=None):
    """Each player in turn, the count chosen: players is a list of (name, device, keys). device is
    the caption of the device option to choose ("keyboard 2", "phone"), or None for the one
    offered; keys are the four answer keys of a key set. A phone player opens the link of the
    Controls window on the phone driver and presses 1 to 4 there."""
    for number, (name, device, keys) in enumerate(players, start=1):
        name_box = e2e.wait_for("the name box", lambda: e2e.find(setup, role="text", name="Your name"))
        if device is not None:
            e2e.press(e2e.wait_for(device, lambda: device_option(setup, device)))
        e2e.give_keyboard("Player setup")
        e2e.focus(name_box)
        e2e.type_text(name)
        e2e.wait_for("the typed name", lambda: e2e.text_of(e2e.find(setup, role="text", name="Your name")) == name)
        next_button = e2e.wait_for("Next enabled",
                                   lambda: enabled(e2e.find(setup, role="push button", name="Next")))
        e2e.press(next_button)
        controls = e2e.wait_for("the Controls window", lambda: e2e.window("Controls"))
        if device == "phone":
            link = e2e.wait_for("the phone link", lambda: e2e.text_of(e2e.find(controls, role="text", name="Phone link")))
            e2e.log("player", number, "opens", link)
            e2e.check(link.startswith("http://127.0.0.1:") and "/p/" in link, "a loopback link: " + link)
            phones.ask("open", number, link)
            for n in (1, 2, 3, 4):
                phones.ask("press", number, n)
                if n < 4:
                    label = "Answer %d input" % n
                    e2e.wait_for(label, lambda: e2e.text_of(e2e.find(controls, role="text", name=label)) == str(n), 5)
        else:
            e2e.log("player", number, "presses four keys")
            e2e.wait_for_keyboard("Controls")
            e2e.wait_until_active("Controls")
            for index, answer_key in enumerate(keys):
                e2e.type_text(answer_key)
                if index < 3:
                    label = "Answer %d input" % (index + 1)
                    e2e.wait_for(label, lambda: e2e.text_of(e2e.find(controls, role="text", name=label)) == answer_key, 5)
        if number < len(players):
            e2e.wait_for("the Controls window to close", lambda: e2e.window("Controls") is None)
            caption = "Player %d:" % (number + 1)
            e2e.wait_for(caption, lambda: e2e.find(setup, name=caption))
            e2e.wait_until_active("Player setup")


def wait_for_loaded():
    loading = e2e.wait_for("the loading window", lambda: e2e.window("Loading..."))
    e2e.wait_for("songs loaded", lambda: e2e.find(loading, role="label", name="songs loaded"), 15)
    return loading


def start(loading):
    e2e.press(e2e.wait_for("Start!", lambda: enabled(e2e.find(loading, role="push button", name="Start!"))))
    main = e2e.main_window()
    e2e.wait_for("question 1", lambda: e2e.text_of(e2e.find(main, name="Question")) == "1 ~ What artist/song?")
    return main
