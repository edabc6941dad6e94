#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""One campaign level won through the real window with the level checker's plan.

    replay.py LEVEL RUN_DIR LEVELS_DIR CHECKER [MARGIN]

The level is copied alone into a run folder of its own, as its list's only level, so winning it
brings up the win screen. The checker plans it there at the given margin (steps kept clear of
every guard), and the plan's keys are sent with xdotool at the plan's steps, counted from Space
on the title screen: the transition screen takes 100 steps, and the level's first step follows.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from play import name_shown, title_shown, win_shown  # noqa: E402
from zve2e import STEPS_PER_SECOND, Failure, Game, failing_with_a_line, log, tool_environment  # noqa: E402

TRANSITION_STEPS = 100
STEP = 1.0 / STEPS_PER_SECOND
# Keys are held this much longer at the end, as the checker's own replay does, for sums of float
# steps that arrive a step late.
SLACK_STEPS = 5
# A key held through a whole stretch would start the server's key repeat (SFML folds repeats
# away, though under load one may come apart); a plan holds keys, it does not repeat them.
NO_KEY_REPEAT = ["-ardelay", "3600000"]
KEY_NAMES = {"A": "a", "D": "d", "S": "s", "W": "w"}


def stage_level(levels_dir, level, folder):
    """Copies the level into folder as level 0 of a list that holds only it; returns its name."""
    with open(os.path.join(levels_dir, "names.txt"), encoding="utf-8") as f:
        names = f.read().split("\n")
    if level >= len(names) or not names[level]:
        raise Failure("the list in %s has no level %d" % (levels_dir, level))
    os.makedirs(folder)
    for part in ("layout", "entities"):
        shutil.copy2(os.path.join(levels_dir, "level%d-%s.txt" % (level, part)),
                     os.path.join(folder, "level0-%s.txt" % part))
    with open(os.path.join(folder, "names.txt"), "w", encoding="utf-8") as f:
        f.write(names[level])
    return names[level]


def plan_of(checker, run_dir, folder, margin):
    """The checker's plan for the folder's one level: a list of (keys, steps)."""
    done = subprocess.run([checker, "--margin", str(margin), "--assets", run_dir, folder],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    output = done.stdout.decode(errors="replace")
    match = re.search(r"^  winnable in (\d+) steps \([^)]*\): (.*)$", output, re.M)
    if done.returncode != 0 or not match:
        raise Failure("the checker found no plan at a margin of %d steps:\n%s" % (margin, output))
    plan = []
    for stretch in match.group(2).split(", "):
        keys, steps = stretch.rsplit(" x", 1)
        held = [] if keys == "wait" else [KEY_NAMES[k] for k in keys.split("+")]
        plan.append((held, int(steps)))
    log("plan at margin %d: %s steps: %s" % (margin, match.group(1), match.group(2)))
    return plan


class Keyboard:
    """One xdotool reading commands from a pipe: a change of keys costs a line, not a process,
    so it reaches the X server within a millisecond or two of its time. A busy X server now and
    then turns a connection away, and xdotool then ignores what it is sent: it must answer a
    question before it is trusted with keys."""

    def __init__(self, game):
        for attempt in range(5):
            self.process = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=subprocess.DEVNULL, env=tool_environment(game.display))
            if self._answers():
                return
            self.close()
            time.sleep(0.2)
        raise Failure("xdotool could not reach the X server")

    def _answers(self):
        try:
            self.process.stdin.write(b"getmouselocation\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            return False
        ready, _, _ = select.select([self.process.stdout], [], [], 5)
        return bool(ready) and self.process.stdout.readline().startswith(b"x:")

    def send(self, words):
        try:
            self.process.stdin.write((" ".join(words) + "\n").encode())
            self.process.stdin.flush()
        except BrokenPipeError:
            raise Failure("xdotool ended while the plan was played")
        if self.process.poll() is not None:
            raise Failure("xdotool ended while the plan was played")

    def close(self):
        try:
            self.process.stdin.close()
            self.process.wait(timeout=10)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            self.process.kill()


def play_plan(game, keyboard, plan, start):
    """Sends each stretch's keys at its first step; step 1 of the plan is the step after start."""
    held = []
    at = 0  # steps of the plan done
    worst = 0.0  # s: the latest a change of keys was sent after its time
    stretches = plan + [(plan[-1][0], SLACK_STEPS)]
    try:
        for keys, steps in stretches:
            # Mid-way through the pass before the stretch's first step, so the game's input
            # phase reads the change before that step whichever way the frame's phase lies.
            when = start + (at - 0.5) * STEP
            while time.monotonic() < when:
                time.sleep(min(0.002, max(0.0, when - time.monotonic())))
            words = [w for k in held if k not in keys for w in ("keyup", k)]
            words += [w for k in keys if k not in held for w in ("keydown", k)]
            if words:
                keyboard.send(words)
                worst = max(worst, time.monotonic() - when)
            held = keys
            at += steps
        end = start + at * STEP
        while time.monotonic() < end:
            time.sleep(0.005)
        if held:
            keyboard.send([w for k in held for w in ("keyup", k)])
    finally:
        keyboard.close()
    log("keys sent up to %.1f ms after their time" % (worst * 1000))


def replay(game, name, plan):
    game.wait_for("the title picture in yellow", title_shown, 30)
    keyboard = Keyboard(game)
    time.sleep(0.5)
    space = game.press("space")
    # The press reaches the game within the pass it was sent in; the transition screen counts
    # its 100 steps from that pass on, and the level loads in the last of them.
    play_plan(game, keyboard, plan, space + TRANSITION_STEPS * STEP)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        screen = game.shot()
        if win_shown(screen):
            log("ok: the level was won with the checker's plan: the win screen shows")
            return
        if name_shown(name)(screen):
            raise Failure("caught: the level's name shows again instead of the win screen")
        time.sleep(0.05)
    raise Failure("no win screen within 10 s of the plan's end")


def replay_arguments():
    """LEVEL RUN_DIR LEVELS_DIR CHECKER [MARGIN] from the command line, with the run's deadline
    of 200 s set: a replay that hangs fails instead of holding the suite."""
    if len(sys.argv) not in (5, 6):
        print("usage: %s LEVEL RUN_DIR LEVELS_DIR CHECKER [MARGIN]" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    level, run_dir, levels_dir, checker = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    margin = int(sys.argv[5]) if len(sys.argv) == 6 else 50
    signal.signal(signal.SIGALRM, lambda number, frame: (_ for _ in ()).throw(Failure("took longer than 200 s")))
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    signal.alarm(200)
    return level, run_dir, levels_dir, checker, margin


def main():
    level, run_dir, levels_dir, checker, margin = replay_arguments()
    work = tempfile.mkdtemp(prefix="zv-replay.")
    try:
        with failing_with_a_line("level %d: " % level):
            folder = os.path.join(work, "levels")
            name = stage_level(levels_dir, level, folder)
            plan = plan_of(checker, run_dir, folder, margin)
            with Game(run_dir, folder, server_options=NO_KEY_REPEAT) as game:
                replay(game, name, plan)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    signal.alarm(0)
    log("PASS: level %d" % level)


if __name__ == "__main__":
    main()
