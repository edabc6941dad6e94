#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end scenarios of the options screen, on the fixture levels of play.py, through the real
window and keyboard.

    options.py SCENARIO RUN_DIR LEVELS_DIR
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from comforts import quit_from_title, read_file, text_on  # noqa: E402
from play import (NAMES, agent_at, expect, hold_until, level0_shown, level1_shown, name_shown, title_offering,  # noqa: E402
                  title_shown)
from zve2e import CYAN, WHITE, YELLOW, log, run  # noqa: E402

TITLE_ROW = 1
FIRST_ROW = 3  # the first action's row, "up"


def options_shown(screen):
    return text_on(screen, TITLE_ROW, YELLOW, "Options") and not title_shown(screen)


def row_selected(row):
    """The action's row (0 for up) drawn in the selection's cyan, from its name on."""
    return lambda screen: screen.count(CYAN, 4, FIRST_ROW + row, 8, FIRST_ROW + row, inner=True) > 20


def wait_for_setting(game, line):
    """Waits up to 5 s for the options screen to write the line to settings.txt; the file."""
    deadline = time.monotonic() + 5
    while line not in (read_file(game, "settings.txt") or "") and time.monotonic() < deadline:
        time.sleep(0.1)
    settings = read_file(game, "settings.txt") or ""
    expect(line + "\n" in settings, "settings.txt holds %r" % settings)
    return settings


def rebind(game):
    """O on the title opens the options; right is given L in place of D, which the settings file
    keeps; Escape goes back to the title, and in level 0 L walks the agent right while D does
    nothing."""
    game.wait_for("the title picture in yellow", title_shown, 30)
    game.press("o")
    game.wait_for("the options screen", options_shown, 5)
    for row in (1, 2, 3):
        game.press("s")
        game.wait_for("row %d selected" % row, row_selected(row), 5)
    game.press("space")
    game.wait_for("the wait for a key", lambda s: s.count(WHITE, 16, FIRST_ROW + 3, 18, FIRST_ROW + 3) == 0, 5)
    game.press("l")
    settings = wait_for_setting(game, "right = L")
    log("ok: settings.txt keeps the new key: %r" % settings)
    game.press("Escape")
    game.wait_for("the title again after Escape", title_shown, 5)

    game.press("space")
    game.wait_for("level 0's name", name_shown(NAMES[0]), 10)
    game.wait_for("level 0", level0_shown, 15)
    game.hold("d", 0.6)
    expect(agent_at(game.shot(), 10, 12), "D still walks the agent, though right is L now")
    log("ok: D no longer walks right")
    hold_until(game, "l", "the goal reached with L: level 1's name", name_shown(NAMES[1]), 15)
    log("ok: L walks the agent right to the goal")
    game.press("q")
    game.wait_for("the title offering level 1", title_offering(1), 10)
    quit_from_title(game)


SETTINGS_COLUMN = 44
QUICK_RETRY_ROW = FIRST_ROW + 10  # the settings' eleventh row, three above the first by wrapping


def progress_at_level1(work):
    with open(os.path.join(work, "progress.txt"), "w") as f:
        f.write("zorvane progress 1\nlevel = 1\n")


def quick_retry(game):
    """Quick retry turned on in the options: a catch in level 1 puts the agent back at its start
    without the pause and the name screen, and settings.txt keeps the line."""
    game.wait_for("the title offering level 1", title_offering(1), 30)
    game.press("o")
    game.wait_for("the options screen", options_shown, 5)
    for _ in range(3):  # up from the first row wraps to Back, then the arrow, then quick retry
        game.press("w")
        time.sleep(0.1)
    game.wait_for("the quick retry row selected", lambda s: s.count(CYAN, SETTINGS_COLUMN, QUICK_RETRY_ROW,
                                                                    SETTINGS_COLUMN + 10, QUICK_RETRY_ROW,
                                                                    inner=True) > 100, 5)
    game.press("d")
    wait_for_setting(game, "quick retry = on")
    log("ok: settings.txt keeps quick retry")
    game.press("Escape")
    game.wait_for("the title again after Escape", title_offering(1), 5)

    game.press("c")
    game.wait_for("level 1's name", name_shown(NAMES[1]), 10)
    game.wait_for("level 1", level1_shown, 15)
    named = []

    def near_start(screen):
        named.append(name_shown(NAMES[1])(screen))
        return any(agent_at(screen, 10, y) for y in range(4, 9))

    # S held walks the agent down into the guard's cone; it walks on from its start after the
    # catch, slowly enough to be seen there before it leaves again.
    game.key_down("s")
    try:
        game.wait_for("the agent walking down toward the guard", lambda s: agent_at(s, 10, 12), 10)
        caught = time.monotonic()
        game.wait_for("the agent back near its start after the catch", near_start, 10)
    finally:
        game.key_up("s")
    took = time.monotonic() - caught
    expect(not any(named), "level 1's name screen came after the catch")
    log("ok: caught and back at the start in %.2f s, no name screen" % took)
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        screen = game.shot()
        expect(not name_shown(NAMES[1])(screen), "the name screen came after the quick retry")
        time.sleep(0.1)
    game.press("q")
    game.wait_for("the title offering level 1", title_offering(1), 10)
    quit_from_title(game)


quick_retry.prepare = progress_at_level1


def scale_prepare(work):
    with open(os.path.join(work, "settings.txt"), "w") as f:
        f.write("zorvane settings 1\nscale = 1.5\n")


def scale_fits(game):
    """A saved scale of 1.5 on the 1280 x 1024 screen would open a 1536 x 1152 window, partly off
    the screen: the game opens the largest offered scale that fits, 1.25, and says so in the log;
    the file keeps the player's line. The window found at the start may be the one opened before
    the settings were read, which the new scale then remakes."""
    deadline = time.monotonic() + 30
    size = None
    while time.monotonic() < deadline:
        geometry = game.tool(["xdotool", "getwindowgeometry", game.refind_window()], check=False)
        for line in geometry.splitlines():
            if "Geometry:" in line:
                size = line.split("Geometry:")[1].strip()
        if size == "1280x960":
            break
        time.sleep(0.2)
    expect(size == "1280x960", "the window is %s, not 1280x960" % size)
    log("ok: the window opened at 1280 x 960")
    expected = "Settings: scale 1.5 does not fit the 1280 x 1024 screen; 1.25 used\n"
    expect(expected in game.read_log(), "zorvane.log holds %r" % game.read_log())
    log("ok: the log says the scale was reduced")
    expect(read_file(game, "settings.txt") == "zorvane settings 1\nscale = 1.5\n", "settings.txt changed")
    time.sleep(1.0)  # the title's first step, after which Q counts
    quit_from_title(game)


scale_fits.prepare = scale_prepare

if __name__ == "__main__":
    run({"rebind": rebind, "scale-fits": scale_fits, "quick-retry": quick_retry})
