#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end scenarios: the real game played through its window, keyboard and speaker.

    play.py SCENARIO RUN_DIR LEVELS_DIR

The fixture levels (tests/fixtures/e2e/levels) make the moves easy to script: level 0 has the
goal straight right of the spawn; in level 1 a guard stands below the spawn's column looking up,
so walking down leads into its cone, and the goal is again straight right; level 2, the last,
is like level 0 with a floor row of every digit, from which the win screen's seconds are read.
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zve2e import (AUDIO_RATE, COLUMNS, CYAN, GREEN, MAGENTA, RED, ROWS, STEPS_PER_SECOND, WHITE, YELLOW,
                   Failure, Mix, Track, glyph_distance, log, run)

NAMES = ["E2E Dock", "E2E Guard Post", "The Last Room"]
WIN_LINES = [  # (row, colour, text) on the 80 x 24 window; line 3 is completed with the seconds
    (17, WHITE, "Well done! Agent Tamsel has successfully acquired the briefcase."),
    (18, WHITE, "Inside the briefcase was the message above. Can you decipher it?"),
    (19, CYAN, "Seconds played: "),
    (20, YELLOW, "Press space to return to menu"),
]
DIGITS_ROW = 2  # of level 2's layout: "0000011111...99999" from column 15, each digit at 5 phases
DIGITS_COLUMN = 15
OTHER_COLOURS = (RED, GREEN, YELLOW, MAGENTA, CYAN, WHITE)


def expect(condition, message):
    if not condition:
        raise Failure(message)


def only(screen, colours):
    """True when no colour but those given shows anywhere."""
    return all(screen.mask(c).count(1) == 0 for c in OTHER_COLOURS if c not in colours)


def line_start(text):
    return COLUMNS // 2 - len(text) // 2


# Screens, by what their cells show.

def title_shown(screen):
    # The 70 x 14 picture centred on (40, 12) covers columns 5 to 74 and rows 5 to 18; its third
    # row, cells 6 to 13, is "########" in every frame of its animation.
    return (all(screen.count(YELLOW, c, 7) > 40 for c in range(6, 14))
            and screen.count(YELLOW, 0, 0, COLUMNS - 1, 4) == 0
            and screen.count(YELLOW, 0, 19, COLUMNS - 1, ROWS - 1) == 0
            and only(screen, [YELLOW]))


def title_offering(level):
    """The title picture with the line under it that offers to continue at a won level's
    successor, "C: continue at <name>", white on row 21."""
    text = "C: continue at " + NAMES[level]

    def check(screen):
        start = line_start(text)
        return (all(screen.count(YELLOW, c, 7) > 40 for c in range(6, 14))
                and screen.count(YELLOW, 0, 0, COLUMNS - 1, 4) == 0
                and screen.count(YELLOW, 0, 19, COLUMNS - 1, ROWS - 1) == 0
                and lit_columns(screen, WHITE, 21) == {start + i for i, ch in enumerate(text) if ch != " "}
                and screen.count(WHITE, 0, 0, COLUMNS - 1, 20) == 0 and only(screen, [YELLOW, WHITE]))

    return check


def name_shown(name, with_best=False):
    # The name sits at row 24 / 2.3, between text rows 10 and 11, centred on column 40. Once the
    # level has a best, its par and best are written in white two rows below, between rows 12
    # and 13, and nowhere else.
    start = line_start(name)
    lit = {start + i for i, ch in enumerate(name) if ch != " "}

    def check(screen):
        columns = {c for c in range(COLUMNS) if screen.count(CYAN, c, 10, c, 11, inner=True) > 20}
        if columns != lit or screen.count(CYAN, 0, 0, COLUMNS - 1, 9) != 0:
            return False
        if not with_best:
            return only(screen, [CYAN])
        return (only(screen, [CYAN, WHITE]) and screen.count(WHITE, 0, 12, COLUMNS - 1, 13) > 0
                and screen.count(WHITE, 0, 0, COLUMNS - 1, 11) == 0
                and screen.count(WHITE, 0, 14, COLUMNS - 1, ROWS - 1) == 0)

    return check


def frame_shown(screen):
    return (all(screen.count(WHITE, c, 0) > 20 and screen.count(WHITE, c, ROWS - 1) > 20 for c in range(0, COLUMNS, 3))
            and all(screen.count(WHITE, 0, r) > 20 and screen.count(WHITE, COLUMNS - 1, r) > 20
                    for r in range(1, ROWS - 1)))


def agent_at(screen, x, y):
    # The agent's 3 x 2 sprite is centred on its position; nothing else is cyan in a level.
    return screen.count(CYAN, int(x) - 2, int(y) - 1, int(x) + 1, int(y)) > 80


def goal_at(screen, x, y):
    return screen.count(YELLOW, int(x) - 3, int(y) - 1, int(x) + 2, int(y)) > 80


def level0_shown(screen):
    return (frame_shown(screen) and all(screen.count(WHITE, 70, r) > 20 for r in range(4, 20))
            and agent_at(screen, 10, 12) and goal_at(screen, 40, 12) and only(screen, [WHITE, CYAN, YELLOW]))


def level1_shown(screen):
    # The guard, magenta, stands at (10, 20); once it has turned to look up, its cone of red
    # asterisks fills the cells above it, and none lie below it.
    return (frame_shown(screen) and all(screen.count(WHITE, c, 21) > 20 for c in range(20, 31))
            and agent_at(screen, 10, 5) and goal_at(screen, 40, 5)
            and screen.count(MAGENTA, 8, 19, 11, 20) > 80
            and all(screen.count(RED, 10, r) > 10 for r in range(15, 19))
            and screen.count(RED, 0, 20, COLUMNS - 1, ROWS - 1) == 0
            and only(screen, [WHITE, CYAN, YELLOW, MAGENTA, RED]))


def level2_shown(screen):
    return (frame_shown(screen) and all(screen.count(WHITE, c, DIGITS_ROW) > 20 for c in range(15, 65))
            and agent_at(screen, 10, 12) and goal_at(screen, 40, 12) and only(screen, [WHITE, CYAN, YELLOW]))


def lit_columns(screen, colour, row):
    # The middle of each cell only: the last glyph of a line reaches a little into the next cell.
    return {c for c in range(COLUMNS) if screen.count(colour, c, row, inner=True) > 10}


def seconds_cells(screen):
    """The columns of line 3's digits when the line is "Seconds played: " and at least one digit,
    centred on column 40; else None."""
    prefix = WIN_LINES[2][2]
    lit = lit_columns(screen, CYAN, 19)
    if not lit:
        return None
    first, last = min(lit), max(lit)
    length = last - first + 1
    if length <= len(prefix) or first != line_start("x" * length):
        return None
    if lit != {first + i for i, ch in enumerate(prefix + "0" * (length - len(prefix))) if ch != " "}:
        return None
    return list(range(first + len(prefix), last + 1))


def win_shown(screen):
    # The picture, green, is 72 x 9 cells centred on (40, 12); the four lines below it are each
    # centred on column 40.
    if not (screen.count(GREEN, 5, 8, 74, 15) > 2000 and only(screen, [GREEN, WHITE, CYAN, YELLOW])):
        return False
    for row, colour, text in WIN_LINES:
        if row != 19 and lit_columns(screen, colour, row) != {line_start(text) + i for i, ch in enumerate(text)
                                                              if ch != " "}:
            return False
    return seconds_cells(screen) is not None


def read_seconds(win, digits_screen):
    """The seconds on the win screen, read glyph by glyph against level 2's row of digits: a
    glyph is drawn alike in cells a multiple of 5 columns apart (64 pixels) on whole rows."""
    value = ""
    for c in seconds_cells(win):
        glyph = win.glyph(c, 19)
        distances = []
        for d in range(10):
            column = DIGITS_COLUMN + 5 * d + (c - DIGITS_COLUMN) % 5
            distances.append((glyph_distance(glyph, digits_screen.glyph(column, DIGITS_ROW)), d))
        distances.sort()
        expect(distances[0][0] * 3 < distances[1][0], "the seconds' digit in column %d matches no digit well" % c)
        value += str(distances[0][1])
    return int(value)


def measure(game, key, seconds, axis, per_step, stands):
    """Holds a key for about that long with the agent standing still before and after, and
    compares the distance its sprite moved on screen with the steps the hold lasted."""
    before = game.wait_for("the agent standing still before " + key, stands, 10).centroid(CYAN)
    down, up = game.hold(key, seconds)
    time.sleep(0.2)
    after = game.shot().centroid(CYAN)
    expect(before is not None and after is not None, "the agent is not on screen")
    steps = (up - down) * STEPS_PER_SECOND
    moved = (after[0] - before[0], after[1] - before[1])
    expected = per_step * steps
    log("%s held %.2f s (about %.0f steps): moved %.2f cells across, %.2f down; expected %.2f on one axis"
        % (key, up - down, steps, moved[0], moved[1], expected))
    other = 1 - axis
    expect(0.7 * expected - 0.5 <= moved[axis] <= 1.25 * expected + 0.5,
           "the agent moved %.2f cells for %.0f steps of %.1f cell" % (moved[axis], steps, per_step))
    expect(abs(moved[other]) < 0.3, "the agent drifted %.2f cells on the other axis" % moved[other])
    return down, up


def hold_until(game, key, what, check, seconds):
    down = game.key_down(key)
    try:
        screen = game.wait_for(what, check, seconds)
    finally:
        game.key_up(key)
    return down, time.monotonic(), screen


def campaign(game):
    """Title, three levels with a capture between, the win screen, the title again and Q."""
    times = {}
    game.wait_for("the title picture in yellow", title_shown, 30)
    time.sleep(1.0)  # long enough for a stretch of title music to compare
    times["space"] = game.press("space")
    game.wait_for("level 0's name in cyan", name_shown(NAMES[0]), 10)
    times["level0"] = time.monotonic()
    game.wait_for("level 0: walls, agent and goal", level0_shown, 10)
    times["level0 shown"] = time.monotonic()
    time.sleep(0.6)  # the agent stands: no step sound
    stands = lambda s: agent_at(s, 10, 12)  # noqa: E731
    times["d down"], times["d up"] = measure(game, "d", 1.0, 0, 0.2, stands)
    hold_until(game, "d", "the goal reached: level 1's name", name_shown(NAMES[1]), 15)
    times["level1 name"] = time.monotonic()

    game.wait_for("level 1: the guard looking up at the cells above it", level1_shown, 10)
    times["s down"], times["s up"] = measure(game, "s", 0.8, 1, 0.1, lambda s: agent_at(s, 10, 5))
    times["s2 down"], _, _ = hold_until(game, "s", "seen by the guard: level 1's name again", name_shown(NAMES[1]), 15)
    times["level1 again"] = time.monotonic()
    game.wait_for("level 1 from the start again", level1_shown, 10)
    hold_until(game, "d", "level 1 won: level 2's name", name_shown(NAMES[2]), 15)
    times["level2 name"] = time.monotonic()

    digits = game.wait_for("level 2, the last, with its row of digits", level2_shown, 10)
    hold_until(game, "d", "the win screen: picture and four lines", win_shown, 15)
    times["won"] = time.monotonic()
    win = game.shot()
    expect(win_shown(win), "the win screen changed")
    seconds = read_seconds(win, digits)
    played = times["won"] - times["space"]
    log("the win screen says %d seconds played; %.1f s passed between Space and seeing it" % (seconds, played))
    expect(played - 3 <= seconds <= played, "the win screen shows %d seconds after %.1f s of play" % (seconds, played))
    time.sleep(1.0)

    times["space on win"] = game.press("space")
    game.wait_for("the title again after Space on the win screen", title_shown, 10)
    time.sleep(1.0)
    times["q"] = game.press("q")
    status = game.wait_exit()
    expect(status == 0, "exit status %d after Q on the title" % status)
    log("ok: Q on the title quits with status 0")
    expect("Unable to open" not in game.read_log(), "the log names a file it could not open: " + game.read_log())

    check_sound(game, times)


def check_sound(game, times):
    """What the wave backend captured, against the game's own sound files: the music is found
    sample for sample and taken away, and what is left must be the sound effects, each found
    whole near the moment it belongs to."""
    game.keep_record({"times": times, "readings": game.capture.readings})
    mix = Mix(game.capture.samples())
    second = AUDIO_RATE
    # The backend mixes a little ahead of the clock, by its buffering: times map to samples give
    # or take this much.
    margin = 3 * second // 10

    def at(name):
        return game.capture.sample_at(times[name])

    def track(folder, name, extension=".wav"):
        return Track(name, os.path.join(game.work, folder, name + extension))

    title, ingame = track("music", "title", ".ogg"), track("music", "ingame", ".ogg")
    door, step, caught = track("sounds", "door"), track("sounds", "step"), track("sounds", "caught")

    # The title music plays from its beginning as the game starts, and nothing else with it.
    first = next((i for i, v in enumerate(mix.capture) if v != 0), None)
    expect(first is not None, "the capture is silent")
    space = at("space")
    origin = mix.align(title, first, space - margin)
    expect(origin is not None, "the title music is not in the capture before Space")
    expect(abs(origin - first) < second // 10, "the title music does not start at its beginning")
    mix.add_music(title, origin, origin, space - margin)
    expect(max(abs(v) for v in mix.residual(first, space - margin)) < 2,
           "something besides the title music plays on the title screen")
    log("ok: the title music plays from its beginning, alone")

    # From Space to the win screen the level music plays on, through every level.
    standing = (at("level0 shown") + margin, at("d down") - margin)
    origin = mix.align(ingame, *standing)
    expect(origin is not None, "the level music is not in the capture in level 0")
    expect(abs(origin - space) < 2 * margin, "the level music does not start from its beginning at Space")
    mix.add_music(ingame, origin, origin, at("won") - margin)
    log("ok: the level music starts at Space")
    expect(max(abs(v) for v in mix.residual(*standing)) < 2, "a sound plays while the agent stands in level 0")
    log("ok: no step sound while the agent stands")

    # The door sound ends in its loudest part, the door falling shut, well after any sound that
    # started with or before it: that part is what is matched.
    shut = 0.6
    found = mix.find_effect(door, space - 2 * margin, space + 2 * second, skip=shut)
    expect(found is not None and abs(found - space) < 2 * margin, "no door sound at level 0's transition")
    log("ok: the door sound at level 0's transition")
    found = mix.find_effect(step, at("d down") - margin, at("d up") + margin)
    expect(found is not None, "no step sound while the agent walks")
    log("ok: the step sound loops while the agent walks")
    for name in ("level1 name", "level1 again", "level2 name"):
        # The name shows for 100 steps from when the door sound starts.
        shown = at(name)
        found = mix.find_effect(door, shown - 2 * second - margin, shown + 2 * second, skip=shut)
        expect(found is not None and found < shown + margin, "no door sound at the transition to " + name)
        mix.add_effect(door, found)
    log("ok: the door sound at every later transition")
    # The catch: the caught sound, under which the step sound stops 11 steps later, when the
    # level takes the agent away, and the door sound starts 11 steps after that.
    found = mix.find_effect(caught, at("s2 down"), at("level1 again") + margin, skip=0.3)
    expect(found is not None, "no caught sound when the guard saw the agent")
    log("ok: the caught sound when the guard sees the agent")

    # The win screen plays the title music from its beginning, and so does the new title screen.
    won, again, quit = at("won"), at("space on win"), at("q")
    origin = mix.align(title, won + margin, again - margin)
    expect(origin is not None and won - 3 * second < origin < won + margin, "no title music on the win screen")
    origin = mix.align(title, again + 2 * margin, quit - margin)
    expect(origin is not None and abs(origin - again) < 2 * margin,
           "the title music does not start again from its beginning after the win screen")
    log("ok: the title music on the win screen and again from its beginning on the title")


def quit_from_level(game):
    """Title, Space, level 0, Q back to the title, Q quits."""
    game.wait_for("the title picture in yellow", title_shown, 30)
    game.press("space")
    game.wait_for("level 0's name in cyan", name_shown(NAMES[0]), 10)
    game.wait_for("level 0: walls, agent and goal", level0_shown, 10)
    game.press("q")
    game.wait_for("the title again after Q in a level", title_shown, 10)
    game.press("q")
    status = game.wait_exit()
    expect(status == 0, "exit status %d after Q on the title" % status)
    log("ok: Q on the title quits with status 0")


def quit_during_transition(game):
    """Q while the first level's name shows goes back to the title for good: the level the
    transition was about to load never appears."""
    game.wait_for("the title picture in yellow", title_shown, 30)
    game.press("space")
    game.wait_for("level 0's name in cyan", name_shown(NAMES[0]), 10)
    game.press("q")
    game.wait_for("the title again after Q during the transition", title_shown, 10)
    deadline = time.monotonic() + 3.0  # past the 2 s the transition would have lasted
    while time.monotonic() < deadline:
        expect(title_shown(game.shot()), "something replaced the title after Q during the transition")
        time.sleep(0.2)
    log("ok: the title stays; no level is loaded")
    game.press("q")
    status = game.wait_exit()
    expect(status == 0, "exit status %d after Q on the title" % status)
    log("ok: Q on the title quits with status 0")


def wav_claiming(channels, rate):
    """A 1 KB WAV file whose header claims these channels and samples per second."""
    header = (b"RIFF" + (1016).to_bytes(4, "little") + b"WAVEfmt " + (16).to_bytes(4, "little")
              + (1).to_bytes(2, "little") + channels.to_bytes(2, "little") + rate.to_bytes(4, "little")
              + (0).to_bytes(4, "little") + (0).to_bytes(2, "little") + (16).to_bytes(2, "little")
              + b"data" + (980).to_bytes(4, "little"))
    return header + bytes(1024 - len(header))


def plant_odd_files(work):
    """FIFOs for the level music, the goal's sprite and level 1's entity file (each froze the
    game for good), a link to /dev/zero for level 1's layout (it filled memory) and a door sound
    claiming 65535 channels at 4 GHz (it made room for 6 GB)."""
    for name in ("music/ingame.ogg", "sprites/goal-spr.txt", "levels/level1-entities.txt"):
        os.remove(os.path.join(work, name))
        os.mkfifo(os.path.join(work, name))
    os.remove(os.path.join(work, "levels/level1-layout.txt"))
    os.symlink("/dev/zero", os.path.join(work, "levels/level1-layout.txt"))
    with open(os.path.join(work, "sounds/door.wav"), "wb") as f:
        f.write(wav_claiming(65535, 4000000000))


def odd_files(game):
    """Files that are not what they seem are refused with a log line each, and the game plays
    on: level 0 without the goal's picture, level 1 empty, Q back to the title and Q."""
    game.wait_for("the title picture in yellow", title_shown, 30)
    game.press("space")
    game.wait_for("level 0's name in cyan", name_shown(NAMES[0]), 10)
    game.wait_for("level 0: walls and the agent, the goal unseen",
                  lambda s: frame_shown(s) and agent_at(s, 10, 12) and s.count(YELLOW, 0, 0, COLUMNS - 1, ROWS - 1) == 0,
                  10)
    hold_until(game, "d", "the unseen goal reached: level 1's name", name_shown(NAMES[1]), 15)
    game.wait_for("level 1: nothing at all", lambda s: only(s, []) and s.count(WHITE, 0, 0, COLUMNS - 1, ROWS - 1) == 0,
                  10)
    time.sleep(0.5)
    game.press("q")
    # Level 0 was won, so the title now offers to continue at level 1.
    game.wait_for("the title again after Q in the empty level", title_offering(1), 10)
    game.press("q")
    status = game.wait_exit()
    expect(status == 0, "exit status %d after Q on the title" % status)
    logged = game.read_log()
    for line in ("Unable to load music from file music/ingame.ogg: not a regular file\n",
                 "Unable to load sound from file sounds/door.wav: its header claims 65535 channels (1 to 8 are played)\n",
                 "Error while reading sprite file: sprites/goal-spr.txt\nNot a regular file\n",
                 "Unable to open level file: levels/level1-layout.txt (not a regular file)\n",
                 "Unable to open level file: levels/level1-entities.txt (not a regular file)\n"):
        expect(logged.count(line) == 1, "zorvane.log does not say once: %r" % line)
    log("ok: each odd file refused once, in the log, and the game played on and quit with status 0")


odd_files.prepare = plant_odd_files


SOUND_MISSING = "Unable to load sound from file"


def without_two_sounds(folder):
    # Two sounds that cannot load: two lines the game writes to its log at start.
    for name in ("caught", "door"):
        os.remove(os.path.join(folder, "sounds", name + ".wav"))


def playing_level0(game):
    game.wait_for("the title picture in yellow", title_shown, 30)
    game.press("space")
    game.wait_for("level 0: walls, agent and goal", level0_shown, 15)


def close_request(game):
    """A window manager's close request in a level ends the game at once with status 0."""
    playing_level0(game)
    game.close_window()
    status = game.wait_exit(10, "a close request", 0)
    expect(status == 0, "exit status %d after a close request" % status)
    log("ok: a close request in a level quits with status 0")


def quit_signal(number, status):
    """The signal, sent with the agent walking in a level, ends the game with 128 + its number;
    the log's lines are in the file before it comes, as a kill would find them."""

    def scenario(game):
        playing_level0(game)
        game.key_down("d")
        expect(game.read_log().count(SOUND_MISSING) == 2,
               "the log's lines are not in the file while the game runs: " + repr(game.read_log()))
        log("ok: the log's lines are in the file while the game runs")
        game.process.send_signal(number)
        got = game.wait_exit(10, "signal %d" % number, status)
        game.key_up("d")
        expect(got == status, "exit status %d after signal %d, not %d" % (got, number, status))
        expect(game.read_log().count(SOUND_MISSING) == 2, "the log changed on the way out")
        log("ok: signal %d quits with status %d" % (number, status))

    scenario.prepare = without_two_sounds
    return scenario


def log_on_full_disk(game):
    """With zorvane.log on a full disk the game says so once on standard error and plays on."""
    playing_level0(game)
    game.press("q")
    game.wait_for("the title again after Q in a level", title_shown, 10)
    game.press("q")
    status = game.wait_exit()
    expect(status == 0, "exit status %d after Q on the title" % status)
    said = [line for line in game.read_stderr().splitlines() if "zorvane.log" in line]
    expect(said == ["zorvane.log: cannot write the log (No space left on device); going on without it"],
           "standard error about the log: %r" % said)
    log("ok: one line on standard error about the log, and the game played on")


def log_to_full_disk(folder):
    without_two_sounds(folder)
    os.symlink("/dev/full", os.path.join(folder, "zorvane.log"))


log_on_full_disk.prepare = log_to_full_disk


NO_SOUND_LINE = "No audio device: the game plays without sound\n"
MAX_STDERR_LINES = 5


def no_sound(game):
    """On a machine where sound does not work (ZV_E2E_ALSOFT_CONF says how it fails), the whole
    road of a game: every level, the transition and win screens, the title again and Q. The
    game plays on silently, says so in one log line and keeps standard error to a few lines."""
    expect(os.environ.get("ZV_E2E_ALSOFT_CONF"), "ZV_E2E_ALSOFT_CONF names no audio configuration")
    game.wait_for("the title picture in yellow", title_shown, 30)
    game.press("space")
    game.wait_for("level 0's name in cyan", name_shown(NAMES[0]), 10)
    game.wait_for("level 0: walls, agent and goal", level0_shown, 10)
    hold_until(game, "d", "the goal reached: level 1's name", name_shown(NAMES[1]), 15)
    game.wait_for("level 1 with its guard", level1_shown, 10)
    hold_until(game, "d", "level 1 won: level 2's name", name_shown(NAMES[2]), 15)
    game.wait_for("level 2, the last", level2_shown, 10)
    hold_until(game, "d", "the win screen: picture and four lines", win_shown, 15)
    game.press("space")
    game.wait_for("the title again after Space on the win screen", title_shown, 10)
    game.press("q")
    status = game.wait_exit()
    expect(status == 0, "exit status %d after Q on the title" % status)
    log("ok: the whole road of a game without sound, and Q quits with status 0")
    expect(game.read_log() == NO_SOUND_LINE, "zorvane.log is %r, not the one line %r" % (game.read_log(), NO_SOUND_LINE))
    lines = game.read_stderr().splitlines()
    expect(len(lines) <= MAX_STDERR_LINES,
           "%d lines on standard error, more than %d: %s" % (len(lines), MAX_STDERR_LINES, "\n".join(lines[:20])))
    log("ok: one line about sound in the log, %d lines on standard error" % len(lines))


if __name__ == "__main__":
    run({"campaign": campaign, "quit-from-level": quit_from_level, "quit-during-transition": quit_during_transition,
         "close-request": close_request, "sigterm": quit_signal(signal.SIGTERM, 143),
         "sigint": quit_signal(signal.SIGINT, 130), "sighup": quit_signal(signal.SIGHUP, 129),
         "log-on-full-disk": log_on_full_disk, "odd-files": odd_files,
         "no-sound": no_sound})
