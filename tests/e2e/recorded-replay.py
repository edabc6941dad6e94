#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""One campaign level won through the real window by `zorvane --replay` of the checker's run.

    recorded-replay.py LEVEL RUN_DIR LEVELS_DIR CHECKER [MARGIN]

The level is copied alone into a run folder of its own, as its list's only level, so winning it
brings up the win screen. The checker records its plan at the given margin (steps kept clear of
every guard) as the engine played it (`--record`), and the game replays that recording: the
agent takes the recorded moves step by step, whatever the wall clock or the machine's load, so
nothing here waits for a moment to send a key. The replay must end as recorded with a win
(status 0), and the win screen must show in the two seconds the game goes on after it.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from play import win_shown  # noqa: E402
from replay import replay_arguments, stage_level  # noqa: E402
from zve2e import Failure, Game, log  # noqa: E402

STATUS_WON = 0


def record_plan(checker, run_dir, folder, margin, path):
    """Has the checker write its plan for the folder's one level as a recording at path."""
    done = subprocess.run([checker, "--record", path, "--level", "0", "--margin", str(margin), "--assets", run_dir,
                           folder], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    output = done.stdout.decode(errors="replace")
    if done.returncode != 0 or not os.path.isfile(path):
        raise Failure("the checker recorded no plan at a margin of %d steps (status %d):\n%s"
                      % (margin, done.returncode, output))
    with open(path, encoding="utf-8") as f:
        steps = [line for line in f if line.startswith("steps ")]
    log("recorded the plan at margin %d: %s" % (margin, steps[0].strip() if steps else "(no steps line)"))


def replay(game):
    # Screenshots as fast as they come: the win screen shows for the 100 steps before the end.
    seen = game.shown_before_exit(win_shown)
    if seen:
        log("ok: the win screen shows after the replayed run")
    status = game.wait_exit(seconds=60, after="the replayed run", expected=STATUS_WON)
    if status != STATUS_WON:
        raise Failure("the replay ended with status %d, not %d: %s" % (status, STATUS_WON, game.read_stderr()[-2000:]))
    if not seen:
        raise Failure("the replay ended with status 0 but no screenshot showed the win screen")
    log("ok: the replay ended as recorded, with a win (status 0)")


def main():
    level, run_dir, levels_dir, checker, margin = replay_arguments()
    work = tempfile.mkdtemp(prefix="zv-recorded-replay.")
    try:
        folder = os.path.join(work, "levels")
        stage_level(levels_dir, level, folder)
        recording = os.path.join(work, "plan.zvrec")
        record_plan(checker, run_dir, folder, margin, recording)
        game = Game(run_dir, folder)
        game.command = ["./zorvane", "--replay", recording]
        with game:
            replay(game)
    except Failure as failure:
        print("FAIL: level %d: %s" % (level, failure), file=sys.stderr, flush=True)
        sys.exit(1)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    signal.alarm(0)
    log("PASS: level %d" % level)


if __name__ == "__main__":
    main()
