#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every campaign level's par run, recorded by the checker, checked by the checker and replayed by
the game in its real window: the same moves give the same digests in both.

    campaign-recordings.py RUN_DIR LEVELS_DIR CHECKER

For each level of the list the checker records its plan at its least margin (the par run) with
`--record`, re-runs the recording headless with `--verify`, which must find it won with every
digest equal, and the game plays it with `--replay`, which ends with status 0 only when the run is
won at the recorded step with every recorded digest equal to its own. Then the other way round:
the first level played with D held from the title on, the best run the game keeps of it is
verified by the checker and replayed by the game.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from play import win_shown  # noqa: E402
from replay import stage_level  # noqa: E402
from zve2e import Failure, Game, arm_deadline, log  # noqa: E402


def checker_run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    return done.returncode, done.stdout.decode(errors="replace")


def kept_run(work, run_dir, levels_dir, checker):
    """Plays level 0 alone holding D, which walks it straight to the briefcase, and checks the run
    the game keeps in checker and game."""
    folder = os.path.join(work, "first-level")
    stage_level(levels_dir, 0, folder)
    kept = os.path.join(work, "kept.zvrec")
    with Game(run_dir, folder) as game:
        game.wait_for("the title screen", lambda screen: "yellow" in screen.colours_present(), 30)
        game.press("space")
        game.key_down("d")  # held through the name screen: it walks the agent from its first step
        game.wait_for("the win screen after the first level", win_shown, 60)
        game.key_up("d")
        game.close_window()
        if game.wait_exit(after="a close request") != 0:
            raise Failure("the game did not quit with status 0")
        shutil.copy2(os.path.join(game.work, "runs", "level0.zvrec"), kept)
    status, output = checker_run([checker, "--verify", kept, "--assets", run_dir, folder])
    if status != 0:
        raise Failure("the checker's --verify of the game's kept run ended with status %d:\n%s" % (status, output))
    game = Game(run_dir, folder)
    game.command = ["./zorvane", "--replay", kept]
    with game:
        status = game.wait_exit(seconds=120, after="the replay of the kept run")
        said = game.read_log()
    if status != 0 or "as recorded" not in said:
        raise Failure("the game's replay of its own kept run ended with status %d; its log: %s" % (status, said))
    log("ok: the game's kept run of level 0 is won in the checker (%s) and in the game's replay"
        % output.strip().splitlines()[-1])


def main():
    if len(sys.argv) != 4:
        print("usage: %s RUN_DIR LEVELS_DIR CHECKER" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    run_dir, levels_dir, checker = sys.argv[1:]
    arm_deadline(600)
    work = tempfile.mkdtemp(prefix="zv-campaign-recordings.")
    try:
        with open(os.path.join(levels_dir, "names.txt"), encoding="utf-8") as f:
            names = f.read().split("\n")
        for level, name in enumerate(names):
            path = os.path.join(work, "level%d.zvrec" % level)
            status, output = checker_run([checker, "--record", path, "--level", str(level), "--assets", run_dir,
                                          levels_dir])
            if status != 0 or not os.path.isfile(path):
                raise Failure("level %d: the checker recorded no run (status %d):\n%s" % (level, status, output))
            with open(path, encoding="utf-8") as f:
                text = f.read()
            digests = len(re.findall(r"^digest ", text, re.M))
            steps = re.search(r"^steps (\d+)$", text, re.M).group(1)
            status, output = checker_run([checker, "--verify", path, levels_dir])
            if status != 0 or "won in %s steps" % steps not in output:
                raise Failure("level %d: the checker's --verify of its own recording ended with status %d:\n%s"
                              % (level, status, output))
            game = Game(run_dir, levels_dir)
            game.command = ["./zorvane", "--replay", path]
            with game:
                status = game.wait_exit(seconds=120, after="the replay of level %d" % level)
                said = game.read_log()
            expected = "won at step %s, as recorded (%d digests equal)" % (steps, digests)
            if status != 0 or expected not in said:
                raise Failure("level %d: the game's replay ended with status %d, not \"%s\"; its log: %s"
                              % (level, status, expected, said))
            log("ok: level %d, %s: %s steps, %d digests equal in the checker and the game"
                % (level, name, steps, digests))
        kept_run(work, run_dir, levels_dir, checker)
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr, flush=True)
        sys.exit(1)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    log("PASS: every campaign run replays to the same digests in the checker and the game")


if __name__ == "__main__":
    main()
