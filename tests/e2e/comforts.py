#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end scenarios of pause, quick restart, continue and mute, on the fixture levels of
play.py, through the real window, keyboard and speaker.

    comforts.py SCENARIO RUN_DIR LEVELS_DIR
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from play import (NAMES, agent_at, expect, hold_until, level0_shown, level1_shown, level2_shown, line_start,
                  lit_columns, name_shown, read_seconds, seconds_cells, title_offering, title_shown)
from zve2e import CYAN, MAGENTA, RED, WHITE, YELLOW, Capture, log, run, tool_environment

PAUSED_ROW, KEYS_ROW = 11, 12
PAUSED_TEXT = "Paused"
KEYS_TEXT = "P resume, R restart level, Q give up"


def text_on(screen, row, colour, text, within=None):
    """Whether exactly the cells of text's visible characters are lit in that colour on the row,
    the text centred on column 40; within, a range of columns, leaves the rest of the row out."""
    lit = lit_columns(screen, colour, row)
    if within is not None:
        lit = {c for c in lit if c in within}
    return lit == {line_start(text) + i for i, ch in enumerate(text) if ch != " "}


def banner_shown(screen):
    # The banner's box: the keys line with two blank cells on each side, over rows 10 to 13.
    box = range(line_start(KEYS_TEXT) - 2, line_start(KEYS_TEXT) + len(KEYS_TEXT) + 2)
    blank = all(screen.count(colour, box.start, r, box.stop - 1, r, inner=True) == 0
                for r in (PAUSED_ROW - 1, KEYS_ROW + 1) for colour in (WHITE, YELLOW, CYAN, RED, MAGENTA))
    return (blank and text_on(screen, PAUSED_ROW, YELLOW, PAUSED_TEXT, box)
            and text_on(screen, KEYS_ROW, WHITE, KEYS_TEXT, box))


def same_picture(a, b):
    return a.data == b.data


def start_again(game):
    """Starts the program again in the same folder, as a player would the next day."""
    game.window = None
    game.capture = Capture(game.capture.path)
    game._start_game()


def quit_from_title(game):
    game.press("q")
    status = game.wait_exit()
    expect(status == 0, "exit status %d after Q on the title" % status)


def read_file(game, name):
    path = os.path.join(game.work, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read().decode(errors="replace")


def pause(game):
    """P stops the name screen's countdown and a walking agent, shows the banner, and resumes
    with the same key; Escape does the same, and so does another window taking the focus. The
    win screen's seconds leave the pauses out."""
    game.wait_for("the title picture in yellow", title_shown, 30)
    space = game.press("space")
    game.wait_for("level 0's name in cyan", name_shown(NAMES[0]), 10)
    game.press("p")
    paused_at = time.monotonic()
    first = game.wait_for("the banner over level 0's name", banner_shown, 5)
    time.sleep(2.5)  # longer than the name shows
    later = game.shot()
    expect(banner_shown(later), "the banner went away while paused")
    expect(same_picture(first, later), "the name screen changed while paused")
    game.press("p")
    paused = time.monotonic() - paused_at
    game.wait_for("level 0 after the name screen resumed", level0_shown, 10)
    log("ok: the name screen's countdown stood still for %.1f s" % paused)

    # Walking, then paused with the key still held: the agent stands, then walks on.
    down = game.key_down("d")
    try:
        time.sleep(0.5)
        game.press("Escape")
        pause_start = time.monotonic()
        held = game.wait_for("the banner in level 0", banner_shown, 5)
        time.sleep(1.0)
        expect(same_picture(held, game.shot()), "something moved while paused")
        log("ok: nothing moves while paused, though the walk key is held")
        game.press("Escape")
        paused += time.monotonic() - pause_start
        game.wait_for("the goal reached: level 1's name", name_shown(NAMES[1]), 15)
    finally:
        game.key_up("d")
    log("ok: the walk goes on after the pause (held %.1f s in all)" % (time.monotonic() - down))

    game.wait_for("level 1", level1_shown, 10)
    # Another window takes the focus: the game pauses, and stays paused when the focus comes back.
    other = subprocess.Popen(["xclock", "-geometry", "40x40+1230+970"], env=tool_environment(game.display),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = ""
        deadline = time.monotonic() + 10
        while not found.strip() and time.monotonic() < deadline:
            found = game.tool(["xdotool", "search", "--onlyvisible", "--name", "^xclock$"], check=False)
            time.sleep(0.1)
        expect(found.strip() != "", "no xclock window to take the focus")
        game.tool(["xdotool", "windowfocus", "--sync", found.split()[0]], check=False)
        away = time.monotonic()
        game.wait_for("the banner once another window has the focus", banner_shown, 5)
    finally:
        other.kill()
        other.wait()
    game.tool(["xdotool", "windowfocus", "--sync", game.window], check=False)
    time.sleep(0.5)
    expect(banner_shown(game.shot()), "the game went on by itself when the focus came back")
    game.press("p")
    paused += time.monotonic() - away
    game.wait_for("level 1 going on after P", lambda s: level1_shown(s) and not banner_shown(s), 5)
    log("ok: losing the focus pauses the game until P")
    hold_until(game, "d", "level 1 won: level 2's name", name_shown(NAMES[2]), 15)
    digits = game.wait_for("level 2 with its row of digits", level2_shown, 10)
    _, won, _ = hold_until(game, "d", "the win screen", lambda s: seconds_cells(s) is not None, 15)
    seconds = read_seconds(game.shot(), digits)
    played = won - space
    log("the win screen says %d s; %.1f s passed since Space, %.1f s of them paused" % (seconds, played, paused))
    expect(played - paused - 3 <= seconds <= played - paused + 1,
           "the win screen shows %d seconds for %.1f s of play and %.1f s paused" % (seconds, played, paused))
    game.press("space")
    game.wait_for("the title again", title_shown, 10)
    quit_from_title(game)


pause.tools = ("xclock",)


def restart(game):
    """R puts the agent back at the start at once: no name screen, no guard's call."""
    game.wait_for("the title picture in yellow", title_shown, 30)
    game.press("space")
    game.wait_for("level 0", level0_shown, 15)
    game.hold("d", 0.8)
    game.wait_for("the agent off its start", lambda s: not agent_at(s, 10, 12), 5)
    pressed = game.press("r")
    game.wait_for("level 0 from its start again", level0_shown, 5)
    took = time.monotonic() - pressed
    expect(took < 1.0, "level 0 took %.1f s to start again" % took)
    log("ok: level 0 started again in %.2f s" % took)
    deadline = time.monotonic() + 2.5
    while time.monotonic() < deadline:
        screen = game.shot()
        expect(not name_shown(NAMES[0])(screen), "the name screen came after R")
        expect(level0_shown(screen), "level 0 did not stay after R")
        time.sleep(0.1)
    log("ok: no name screen after R")

    # R while paused restarts too, and play goes on unpaused.
    game.hold("d", 0.5)
    game.press("p")
    game.wait_for("the banner", banner_shown, 5)
    game.press("r")
    game.wait_for("level 0 from its start, unpaused", lambda s: level0_shown(s) and not banner_shown(s), 5)
    hold_until(game, "d", "the goal reached after the restarts: level 1's name", name_shown(NAMES[1]), 15)
    game.press("q")
    game.wait_for("the title offering level 1", title_offering(1), 10)
    quit_from_title(game)


def title_with_continue(level):
    return title_offering(level)


def continue_after_restart(game):
    """A won level is remembered: the program started again offers to continue there, and C
    starts that level with its name screen."""
    game.wait_for("the title without a continue line", title_shown, 30)
    game.press("space")
    game.wait_for("level 0", level0_shown, 15)
    hold_until(game, "d", "level 0 won: level 1's name", name_shown(NAMES[1]), 15)
    expect(read_file(game, "progress.txt") == "zorvane progress 1\nlevel = 1\n",
           "progress.txt holds %r" % read_file(game, "progress.txt"))
    game.wait_for("level 1", level1_shown, 10)
    game.press("q")
    game.wait_for("the title offering level 1", title_with_continue(1), 10)
    quit_from_title(game)

    start_again(game)
    game.wait_for("the title offering level 1 after the program started again", title_with_continue(1), 30)
    game.press("c")
    game.wait_for("level 1's name after C", name_shown(NAMES[1]), 10)
    game.wait_for("level 1", level1_shown, 10)
    log("ok: C continues at level 1 with its name screen")
    game.press("q")
    game.wait_for("the title offering level 1 again", title_with_continue(1), 10)
    game.press("space")
    # Level 0 has been won: its name screen tells its best under the name.
    game.wait_for("Space still starts at level 0", name_shown(NAMES[0], with_best=True), 10)
    game.press("q")
    game.wait_for("the title", title_with_continue(1), 10)
    quit_from_title(game)
    expect("cannot" not in game.read_log(), "the log says: " + game.read_log())


def silent(game, start, end):
    samples = game.capture.samples()
    a, b = game.capture.sample_at(start), game.capture.sample_at(end)
    expect(0 <= a < b <= len(samples), "the capture does not reach from sample %d to %d (it holds %d)"
           % (a, b, len(samples)))
    return max(abs(v) for v in samples[a:b]) == 0


def mute(game):
    """M silences the music and every sound anywhere, is remembered by the next run, and brings
    the sound back when pressed again."""
    game.wait_for("the title picture in yellow", title_shown, 30)
    title = time.monotonic()
    game.capture.wait_until(title + 1.5)  # some of the title music, before M
    pressed = game.press("m")
    time.sleep(0.5)
    game.press("space")  # the door sound and the level music, both muted
    game.wait_for("level 0", level0_shown, 15)
    game.hold("d", 0.6)  # the step sound, muted too
    quiet_end = time.monotonic()
    game.capture.wait_until(quiet_end)
    expect(not silent(game, pressed - 0.8, pressed - 0.1), "the title music is not in the capture before M")
    expect(silent(game, pressed + 0.3, quiet_end), "sound reached the capture while muted")
    log("ok: nothing reaches the capture while muted, through the title, the door, the music and the steps")
    expect("sound = off" in (read_file(game, "settings.txt") or ""), "settings.txt does not remember the mute")
    game.press("q")
    game.wait_for("the title", title_shown, 10)
    quit_from_title(game)

    start_again(game)
    game.wait_for("the title after the program started again", title_shown, 30)
    title = time.monotonic()
    game.capture.wait_until(title + 1.4)
    expect(silent(game, title + 0.5, title + 1.4), "the title music plays though muted")
    log("ok: the mute is remembered by the next run")
    unmuted = game.press("m")
    game.capture.wait_until(unmuted + 1.4)
    expect(not silent(game, unmuted + 0.4, unmuted + 1.4), "M did not bring the music back")
    log("ok: M again brings the music back")
    quit_from_title(game)


HELP_BOX = range(23, 58)  # the help's columns with the default keys: its longest line and margins
LEVELS_KEYS = "Space play, V view best run, Q back"
LEVELS_NO_RUN = "No best run of this level kept yet"


def help_shown(screen):
    # "Keys" in yellow atop the box; the picture or level below is blanked in the box's columns.
    # The box is centred on the window, so its top row follows the number of actions.
    return (any(text_on(screen, row, YELLOW, "Keys", HELP_BOX) for row in range(1, 5))
            and screen.count(WHITE, 25, 5, 55, 20) > 200)


def levels_listed(count):
    """The levels screen with level 0 to count - 1 listed, level 0 chosen (yellow)."""
    def check(screen):
        return (text_on(screen, 1, YELLOW, "Levels") and text_on(screen, 21, WHITE, LEVELS_KEYS)
                and screen.count(YELLOW, 1, 3, 20, 3) > 100
                and all(screen.count(WHITE, 3, 3 + n, 20, 3 + n) > 100 for n in range(1, count))
                and screen.count(WHITE, 0, 3 + count, 79, 20) == 0)
    return check


def levels_and_help(game):
    """F1 shows the keys over the title and over a level, which stands still under it; L lists
    the levels reached, Space plays one, V views its kept best run and comes back to the title."""
    game.wait_for("the title picture in yellow", title_shown, 30)
    game.press("F1")
    game.wait_for("the help over the title", help_shown, 5)
    game.press("space")
    time.sleep(0.5)
    expect(help_shown(game.shot()), "Space started a game under the help")
    game.press("F1")
    game.wait_for("the title once the help is hidden", title_shown, 5)
    log("ok: F1 shows and hides the keys on the title, whose keys wait under it")

    game.press("l")
    game.wait_for("the levels screen with level 0 alone", levels_listed(1), 5)
    game.press("v")
    game.wait_for("the notice of no kept run", lambda s: text_on(s, 22, RED, LEVELS_NO_RUN), 5)
    game.press("space")
    game.wait_for("level 0's name in cyan", name_shown(NAMES[0]), 10)
    game.wait_for("level 0", level0_shown, 10)

    # Under the help the agent stands, though the walk key is held; it walks on once hidden.
    down = game.key_down("d")
    try:
        game.press("F1")
        held = game.wait_for("the help over level 0", help_shown, 5)
        time.sleep(1.0)
        expect(same_picture(held, game.shot()), "something moved under the help")
        game.press("F1")
        game.wait_for("the goal reached: level 1's name", name_shown(NAMES[1]), 15)
    finally:
        game.key_up("d")
    log("ok: a level stands still under the help (walked %.1f s in all)" % (time.monotonic() - down))
    game.press("q")
    game.wait_for("the title offering level 1", title_offering(1), 10)

    game.press("l")
    game.wait_for("the levels screen with levels 0 and 1", levels_listed(2), 5)
    game.press("v")
    game.wait_for("level 0's name for its best run", name_shown(NAMES[0], with_best=True), 10)
    game.wait_for("the best run walking to the goal", name_shown(NAMES[1]), 20)
    game.wait_for("the title once the run has been shown", title_offering(1), 15)
    log("ok: V plays the kept best run back and returns to the title")
    game.press("l")
    game.wait_for("the levels screen again", levels_listed(2), 5)
    game.press("Escape")
    game.wait_for("the title after Escape", title_offering(1), 5)
    quit_from_title(game)


if __name__ == "__main__":
    run({"pause": pause, "restart": restart, "continue-after-restart": continue_after_restart, "mute": mute,
         "levels-and-help": levels_and_help})
