#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The example pack played through `zorvane --pack` in the real window, level by level.

    pack.py RUN_DIR PACK

Each level's own winning run, as the pack carries it, is replayed with `--pack PACK --replay`:
the agent takes the recorded moves step by step, whatever the wall clock, so nothing here waits
for a moment to send a key. Every replay must end as recorded with a win (status 0), the last
level's with the win screen, and the pack's levels must be unpacked under packs/ beside the run
folder's own levels, which stay as they were. A pack that cannot be read ends the program with
one line and status 2, before any window or file.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from play import WIN_LINES, line_start, lit_columns  # noqa: E402
from zve2e import GREEN, Failure, Game, log  # noqa: E402

STATUS_WON = 0
STATUS_BAD_PACK = 2
PACK_FOLDER = "packs/night-shift"


def win_shown(screen):
    # The picture and the congratulation under it; the lines further down move with the line on
    # the best run, which a game that did not start at level 0 shows.
    row, colour, text = WIN_LINES[0]
    return (screen.count(GREEN, 5, 8, 74, 15) > 2000
            and lit_columns(screen, colour, row) == {line_start(text) + i for i, ch in enumerate(text) if ch != " "})


def read_pack(path):
    """The pack's level names and recordings (lists of lines), read by its counted sections."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    names, recordings = [], []
    at = 0
    while at < len(lines):
        word, _, rest = lines[at].partition(" ")
        if word == "level":
            names.append(rest)
            recordings.append(None)
        elif word in ("layout", "entities", "recording") and rest.isdigit():
            if word == "recording":
                recordings[-1] = lines[at + 1:at + 1 + int(rest)]
            at += int(rest)
        at += 1
    return names, recordings


def bad_pack(run_dir, work):
    folder = os.path.join(work, "bad")
    shutil.copytree(os.path.join(run_dir, "levels"), os.path.join(folder, "levels"))
    with open(os.path.join(folder, "broken.zvpack"), "w") as f:
        f.write("zorvane-pack 1\nname Broken\nauthor Me\n")
    done = subprocess.run([os.path.join(run_dir, "zorvane"), "--pack", "broken.zvpack"], cwd=folder,
                          env={k: v for k, v in os.environ.items() if k != "DISPLAY"}, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=30)
    message = done.stderr.decode(errors="replace")
    if done.returncode != STATUS_BAD_PACK or message.count("\n") != 1 or "broken.zvpack" not in message:
        raise Failure("a bad pack ended with status %d and %r, not status 2 and one line naming it"
                      % (done.returncode, message))
    if os.path.exists(os.path.join(folder, "packs")):
        raise Failure("a bad pack left a packs folder behind")
    log("ok: a bad pack ends with one line and status 2: " + message.strip())


def replay_level(run_dir, pack, number, names, recording, work):
    path = os.path.join(work, "level%d.zvrec" % number)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(recording))
    last = number == len(names) - 1

    def prepare(folder):
        os.makedirs(os.path.join(folder, "packs"))
        shutil.copy2(pack, os.path.join(folder, "packs", os.path.basename(pack)))

    game = Game(run_dir, os.path.join(run_dir, "levels"), prepare=prepare)
    game.command = ["./zorvane", "--pack", "packs/" + os.path.basename(pack), "--replay", path]
    with game:
        with open(os.path.join(game.work, "levels", "names.txt"), encoding="utf-8") as f:
            campaign = f.read()
        seen = last and game.shown_before_exit(win_shown)
        status = game.wait_exit(seconds=60, after="the replayed run of level %d" % number, expected=STATUS_WON)
        if status != STATUS_WON:
            raise Failure("level %d \"%s\": the replay ended with status %d: %s"
                          % (number, names[number], status, game.read_stderr()[-2000:]))
        if last and not seen:
            raise Failure("the pack's last level was won but no screenshot showed the win screen")
        with open(os.path.join(game.work, PACK_FOLDER, "levels", "names.txt"), encoding="utf-8") as f:
            unpacked = f.read()
        if unpacked != "\n".join(names):
            raise Failure("the unpacked level list is %r, not the pack's %r" % (unpacked, names))
        with open(os.path.join(game.work, "levels", "names.txt"), encoding="utf-8") as f:
            if f.read() != campaign:
                raise Failure("the run folder's own level list changed")
    log("ok: level %d \"%s\" won as its pack's recording has it%s"
        % (number, names[number], ", then the win screen" if last else ""))


def main():
    if len(sys.argv) != 3:
        print("usage: %s RUN_DIR PACK" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    run_dir, pack = sys.argv[1], os.path.abspath(sys.argv[2])
    signal.signal(signal.SIGALRM, lambda number, frame: (_ for _ in ()).throw(Failure("took longer than 200 s")))
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    signal.alarm(200)
    work = tempfile.mkdtemp(prefix="zv-pack.")
    try:
        bad_pack(run_dir, work)
        names, recordings = read_pack(pack)
        if len(names) < 2 or any(recording is None for recording in recordings):
            raise Failure("the example pack should hold at least two levels, each with its winning run")
        for number, recording in enumerate(recordings):
            replay_level(run_dir, pack, number, names, recording, work)
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr, flush=True)
        sys.exit(1)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    signal.alarm(0)
    log("PASS: the pack played through")


if __name__ == "__main__":
    main()
