#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game installed as a user without root installs it, `cmake --install BUILD --prefix
~/.local`, and started from a folder without its data: it must read the installed data, let
the player's own file in ~/.local/state/zorvane win, write only there, and clear the links the
old launcher left there.

    installed.py BUILD_DIR
"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from play import expect, title_shown
from zve2e import Failure, Game, arm_deadline, log


class InstalledGame(Game):
    def __init__(self, build_dir):
        super().__init__(None, None)
        self.build_dir = build_dir
        self.prefix = os.path.join(self.work, "player home", ".local")
        self.home = os.path.join(self.work, "player home")
        self.state = os.path.join(self.home, ".local", "state", "zorvane")
        self.elsewhere = os.path.join(self.work, "somewhere else")

    def _prepare_folder(self):
        done = subprocess.run(["cmake", "--install", self.build_dir, "--prefix", self.prefix],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        if done.returncode != 0:
            raise Failure("cmake --install failed: " + done.stdout.decode(errors="replace")[-2000:])
        os.makedirs(self.elsewhere)
        # What the first package's launcher left, and a sprite of the player's own that does not
        # read: its message in the log shows it was preferred to the installed one.
        os.makedirs(os.path.join(self.state, "levels"))
        os.makedirs(os.path.join(self.state, "sprites"))
        os.symlink("/usr/share/zorvane/levels/names.txt", os.path.join(self.state, "levels", "names.txt"))
        with open(os.path.join(self.state, "sprites", "goal-spr.txt"), "w") as f:
            f.write("not a sprite\n")
        with open(os.path.join(self.work, "alsoft.conf"), "w") as f:
            f.write("[general]\ndrivers = null\n")
        self.command = [os.path.join(self.prefix, "games", "zorvane")]
        self.cwd = self.elsewhere
        self.environment = {"HOME": self.home, "XDG_STATE_HOME": None}

    def log_path(self):
        return os.path.join(self.state, "zorvane.log")


def check_layout(game):
    data = os.path.join(game.prefix, "share", "games", "zorvane")
    for path in ("games/zorvane", "games/zorvane-levelcheck", "share/games/zorvane/levels/names.txt",
                 "share/games/zorvane/zv-icon.png", "share/man/man6/zorvane.6.gz",
                 "share/man/man6/zorvane-levelcheck.6.gz", "share/applications/zorvane.desktop"):
        expect(os.path.exists(os.path.join(game.prefix, path)), "not installed: " + path)
    font = os.path.join(data, "zv-font.ttf")
    expect(os.path.islink(font) and os.path.isfile(font), "zv-font.ttf is not a working link to the font")
    log("ok: the game, the checker, the data and the manual pages are below the prefix")


def installed(game):
    check_layout(game)
    game.wait_for("the title picture in yellow, from the installed data", title_shown, 30)
    game.press("q")
    status = game.wait_exit()
    expect(status == 0, "exit status %d after Q on the title" % status)
    expect(os.listdir(game.elsewhere) == [], "the game wrote into the folder it was started in")
    own = os.path.join(game.state, "sprites", "goal-spr.txt")
    text = game.read_log()
    expect(("Error while reading sprite file: %s\n" % own) in text,
           "the player's own sprite was not the one read; the log says: " + repr(text))
    expect(text.count("Error while reading") == 1, "other files failed to load: " + repr(text))
    expect(not os.path.lexists(os.path.join(game.state, "levels", "names.txt")), "the old launcher's link stays")
    log("ok: installed data read, the player's file preferred, the log in the state folder, old links gone")

    # The level author's tool, installed beside the game, on the installed levels.
    checker = os.path.join(game.prefix, "games", "zorvane-levelcheck")
    done = subprocess.run([checker, "--level", "0", os.path.join(game.prefix, "share", "games", "zorvane", "levels")],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120, cwd=game.elsewhere)
    expect(done.returncode == 0, "the installed checker finds problems: " + done.stdout.decode(errors="replace"))
    log("ok: the installed checker passes the installed levels")

    # The level editor works on the player's own copy: a new level and the list naming it are
    # saved in the state folder; the installed data stays as it was.
    installed_list = os.path.join(game.prefix, "share", "games", "zorvane", "levels", "names.txt")
    with open(installed_list) as f:
        names = f.read()
    count = len(names.split("\n"))
    env = dict(os.environ, DISPLAY=game.display, HOME=game.home, ALSOFT_CONF=os.path.join(game.work, "alsoft.conf"))
    env.pop("XDG_STATE_HOME", None)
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
        game.tool(["xdotool", "key", "ctrl+s", "Escape"])
        expect(editor.wait(timeout=30) == 0, "the installed editor did not end cleanly")
    finally:
        if editor.poll() is None:
            editor.kill()
    own = os.path.join(game.state, "levels")
    with open(os.path.join(own, "level%d-layout.txt" % count)) as f:
        expect(f.read() == "==", "the new level's layout is not in the state folder")
    with open(os.path.join(own, "names.txt")) as f:
        expect(f.read() == names + "\nMy Level", "the player's list does not name the new level")
    with open(installed_list) as f:
        expect(f.read() == names, "the installed list was changed")
    expect(os.listdir(game.elsewhere) == [], "the editor wrote into the folder it was started in")
    log("ok: the installed editor saves a new level and the list in the state folder only")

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
    try:
        with InstalledGame(sys.argv[1]) as game:
            installed(game)
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr, flush=True)
        sys.exit(1)
    signal.alarm(0)
    log("PASS: installed")


if __name__ == "__main__":
    main()
