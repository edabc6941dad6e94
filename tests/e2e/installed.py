#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game installed as a user without root installs it, `cmake --install BUILD --prefix
~/.local`, and started from a folder without its data: it must read the installed data, let
the player's own files win (in ~/.local/share/zorvane, then in ~/.local/state/zorvane where
older versions kept them), keep its settings in ~/.config/zorvane (moving an old settings.txt
there from the state folder), its log in the state folder, write nowhere else, and clear the
links the old launcher left in the state folder.

    installed.py BUILD_DIR
"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from play import expect, title_shown
from zve2e import Failure, Game, arm_deadline, failing_with_a_line, log


def files_below(folder):
    found = []
    for root, folders, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, name), folder) for name in files]
    return sorted(found)


def read(path):
    with open(path) as f:
        return f.read()


class InstalledGame(Game):
    def __init__(self, build_dir):
        super().__init__(None, None)
        self.build_dir = build_dir
        self.prefix = os.path.join(self.work, "player home", ".local")
        self.home = os.path.join(self.work, "player home")
        self.state = os.path.join(self.home, ".local", "state", "zorvane")
        self.config = os.path.join(self.home, ".config", "zorvane")
        self.data = os.path.join(self.home, ".local", "share", "zorvane")
        self.elsewhere = os.path.join(self.work, "somewhere else")

    def _prepare_folder(self):
        done = subprocess.run(["cmake", "--install", self.build_dir, "--prefix", self.prefix],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        if done.returncode != 0:
            raise Failure("cmake --install failed: " + done.stdout.decode(errors="replace")[-2000:])
        os.makedirs(self.elsewhere)
        # What the first package's launcher left.
        os.makedirs(self.state)
        os.symlink("/usr/share/zorvane/zv-font.ttf", os.path.join(self.state, "zv-font.ttf"))
        # Sprites of the player's own that do not read: their messages in the log show which
        # copy was preferred. The data folder's wins over the state folder's, which is still
        # found when it is the only one.
        for folder, sprite in ((self.data, "goal-spr.txt"), (self.state, "goal-spr.txt"),
                               (self.state, "vision.txt")):
            os.makedirs(os.path.join(folder, "sprites"), exist_ok=True)
            with open(os.path.join(folder, "sprites", sprite), "w") as f:
                f.write("not a sprite\n")
        # An older version's settings, with a line that names no setting: its message shows
        # where the file was read from.
        with open(os.path.join(self.state, "settings.txt"), "w") as f:
            f.write("zorvane settings 1\nfrobnicate = 1\n")
        # A level an older editor saved in the state folder, with the list naming it.
        data = os.path.join(self.prefix, "share", "games", "zorvane")
        with open(os.path.join(data, "levels", "names.txt")) as f:
            self.installed_names = f.read()
        self.old_level = len(self.installed_names.split("\n"))
        os.makedirs(os.path.join(self.state, "levels"))
        with open(os.path.join(self.state, "levels", "names.txt"), "w") as f:
            f.write(self.installed_names + "\nOld Level")
        with open(os.path.join(self.state, "levels", "level%d-layout.txt" % self.old_level), "w") as f:
            f.write("||")
        with open(os.path.join(self.work, "alsoft.conf"), "w") as f:
            f.write("[general]\ndrivers = null\n")
        # What the install and the older versions left, to tell what the game wrote.
        self.installed_files = set(files_below(self.home))
        self.command = [os.path.join(self.prefix, "games", "zorvane")]
        self.cwd = self.elsewhere
        self.environment = {"HOME": self.home, "XDG_STATE_HOME": None, "XDG_CONFIG_HOME": None, "XDG_DATA_HOME": None}

    def log_path(self):
        return os.path.join(self.state, "zorvane.log")


def check_layout(game):
    data = os.path.join(game.prefix, "share", "games", "zorvane")
    for path in ("games/zorvane", "games/zorvane-levelcheck", "share/games/zorvane/levels/names.txt",
                 "share/games/zorvane/zv-icon.png", "share/man/man6/zorvane.6.gz",
                 "share/man/man6/zorvane-levelcheck.6.gz", "share/applications/zorvane.desktop",
                 "share/games/zorvane/music/title.ogg", "share/games/zorvane/music/ingame.ogg"):
        expect(os.path.exists(os.path.join(game.prefix, path)), "not installed: " + path)
    music = sorted(os.listdir(os.path.join(data, "music")))
    expect(music == ["ingame.ogg", "title.ogg"], "the installed music is not the two .ogg files: %r" % music)
    font = os.path.join(data, "zv-font.ttf")
    expect(os.path.islink(font) and os.path.isfile(font), "zv-font.ttf is not a working link to the font")
    log("ok: the game, the checker, the data and the manual pages are below the prefix")


def installed(game):
    check_layout(game)
    game.wait_for("the title picture in yellow, from the installed data", title_shown, 30)
    game.press("m")  # sound off: a setting to save
    game.press("q")
    status = game.wait_exit()
    expect(status == 0, "exit status %d after Q on the title" % status)
    expect(os.listdir(game.elsewhere) == [], "the game wrote into the folder it was started in")
    text = game.read_log()
    for sprite in (os.path.join(game.data, "sprites", "goal-spr.txt"), os.path.join(game.state, "sprites", "vision.txt")):
        expect(("Error while reading sprite file: %s\n" % sprite) in text,
               "the player's own %s was not the one read; the log says: %r" % (sprite, text))
    expect(text.count("Error while reading") == 2, "other files failed to load: " + repr(text))
    expect("music" not in text.lower(), "the installed music did not load quietly: " + repr(text))
    expect(not os.path.lexists(os.path.join(game.state, "zv-font.ttf")), "the old launcher's link stays")
    log("ok: installed data read, the player's files preferred, the log in the state folder, old links gone")

    old_settings = os.path.join(game.state, "settings.txt")
    settings = os.path.join(game.config, "settings.txt")
    expect(("Settings: moved %s to %s" % (old_settings, settings)) in text, "the move is not logged: " + repr(text))
    expect(("%s line 2: " % settings) in text, "the settings were not read from the config folder: " + repr(text))
    expect(not os.path.lexists(old_settings), "the old settings file stays in the state folder")
    expect(read(settings) == "zorvane settings 1\nfrobnicate = 1\nsound = off\n",
           "M was not remembered in the moved file: %r" % read(settings))
    expect(files_below(game.config) == ["settings.txt"], "the config folder holds " + repr(files_below(game.config)))
    expect(files_below(game.data) == ["sprites/goal-spr.txt"], "the game wrote into the player's data folder: "
           + repr(files_below(game.data)))
    expect("zorvane.log" in files_below(game.state), "no log in the state folder")
    log("ok: the old settings moved to the config folder, read and saved there, once logged")

    # The level author's tool, installed beside the game, on the installed levels.
    checker = os.path.join(game.prefix, "games", "zorvane-levelcheck")
    done = subprocess.run([checker, "--level", "0", os.path.join(game.prefix, "share", "games", "zorvane", "levels")],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120, cwd=game.elsewhere)
    expect(done.returncode == 0, "the installed checker finds problems: " + done.stdout.decode(errors="replace"))
    log("ok: the installed checker passes the installed levels")

    # The level editor opens the level an older editor left in the state folder and saves it,
    # renamed, in the player's data folder with the list; the state folder's copies and the
    # installed data stay as they were.
    installed_list = os.path.join(game.prefix, "share", "games", "zorvane", "levels", "names.txt")
    names = game.installed_names
    count = game.old_level
    state_before = {name: read(os.path.join(game.state, name)) for name in files_below(game.state)
                    if name.startswith("levels/")}
    env = dict(os.environ, DISPLAY=game.display, HOME=game.home, ALSOFT_CONF=os.path.join(game.work, "alsoft.conf"))
    for name in ("XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"):
        env.pop(name, None)
    editor = subprocess.Popen(game.command + ["--edit", str(count), "--name", "My Level"], cwd=game.elsewhere, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = ""
        for _ in range(300):
            window = game.tool(["xdotool", "search", "--onlyvisible", "--name", "^Zorvane editor$"], check=False).strip()
            if window:
                break
            time.sleep(0.1)
        expect(window != "", "the installed editor showed no window")
        window = window.split()[0]
        game.tool(["xdotool", "mousemove", "--window", window, "512", "384"], check=False)
        game.tool(["xdotool", "windowfocus", "--sync", window], check=False)
        game.tool(["xdotool", "type", "=="])
        # F8 runs the installed checker, found beside the installed game, on the installed sprites.
        game.tool(["xdotool", "key", "F8"])
        deadline = time.monotonic() + 60
        while "Editor check: Not winnable" not in (game.read_log() if os.path.exists(game.log_path()) else ""):
            expect(time.monotonic() < deadline and editor.poll() is None, "the installed editor's check never answered")
            time.sleep(0.1)
        expect("cannot be loaded" not in game.read_log(), "the installed check found no sprites: " + game.read_log())
        # The check could not win the level: Ctrl+S asks, Y saves.
        game.tool(["xdotool", "key", "ctrl+s", "y", "Escape"])
        expect(editor.wait(timeout=30) == 0, "the installed editor did not end cleanly")
    finally:
        if editor.poll() is None:
            editor.kill()
    own = os.path.join(game.data, "levels")
    expect(read(os.path.join(own, "level%d-layout.txt" % count)) == "==",
           "the old level, edited, is not in the data folder")
    expect(read(os.path.join(own, "names.txt")) == names + "\nMy Level", "the player's list does not name the level")
    expect(read(installed_list) == names, "the installed list was changed")
    expect({name: read(os.path.join(game.state, name)) for name in files_below(game.state)
            if name.startswith("levels/")} == state_before, "the state folder's levels were changed")
    expect(os.listdir(game.elsewhere) == [], "the editor wrote into the folder it was started in")
    outside = [name for name in sorted(set(files_below(game.home)) - game.installed_files)
               if not name.startswith((".local/state/zorvane/", ".config/zorvane/", ".local/share/zorvane/"))]
    expect(outside == [], "written outside the player's folders: " + repr(outside))
    log("ok: the installed editor finds the old level and saves it and the list in the data folder only")

    # Without HOME and XDG_STATE_HOME there is nowhere to write.
    env = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_STATE_HOME")}
    env["DISPLAY"] = game.display
    done = subprocess.run(game.command, cwd=game.elsewhere, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=30)
    expect(done.returncode == 1, "status %d without HOME" % done.returncode)
    expect(b"neither XDG_STATE_HOME nor HOME is set" in done.stderr, "unclear message: %r" % done.stderr)
    log("ok: without HOME it says so and exits with 1")


def main():
    if len(sys.argv) != 2:
        print("usage: %s BUILD_DIR" % sys.argv[0], file=sys.stderr)
        sys.exit(2)

    arm_deadline()
    with failing_with_a_line():
        with InstalledGame(sys.argv[1]) as game:
            installed(game)
    signal.alarm(0)
    log("PASS: installed")


if __name__ == "__main__":
    main()
