#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The level editor through the real binary and its real window: keys and clicks sent with
xdotool, the files it saves read back, the level it makes checked and played."""

import filecmp
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from zve2e import CELL_H, CELL_W, CYAN, GREEN, MAGENTA, RED, Failure, Game, arm_deadline, failing_with_a_line, log

EDITOR_WINDOW = "Zorvane editor"
# The level checker the editor runs, put beside the game as the build's run folder has it.
CHECKER = None


def expect(condition, message):
    if not condition:
        raise Failure(message)


def read(path):
    """The file's text; a file that is missing or cannot be read is a failure of the editor."""
    try:
        with open(path, "rb") as f:
            return f.read().decode()
    except OSError as error:
        raise Failure("cannot read %s: %s" % (path, error.strerror))
    except UnicodeDecodeError:
        raise Failure("%s is not UTF-8 text" % path)


def same_file(expected, made):
    """Whether the file the editor made is byte for byte the expected one."""
    if not os.path.isfile(made):
        raise Failure("%s is missing" % made)
    return filecmp.cmp(expected, made, shallow=False)


class Editor(Game):
    """The game started as zorvane --edit with arguments, in its own copy of a levels folder."""

    def __init__(self, run_dir, levels_dir, arguments, prepare=None):
        super().__init__(run_dir, levels_dir, prepare)
        self.command = ["./zorvane", "--edit"] + arguments
        self.window_name = EDITOR_WINDOW

    def _prepare_folder(self):
        super()._prepare_folder()
        if CHECKER is not None:
            shutil.copy2(CHECKER, self.work)

    def type(self, text):
        self.check_running("before typing " + repr(text))
        self.tool(["xdotool", "type", "--delay", "8", text])

    def keys(self, *keys):
        for key in keys:
            self.press(key)

    def move(self, dx, dy):
        """Moves the cursor with the arrow keys."""
        key = "Right" if dx > 0 else "Left"
        self.keys(*([key] * abs(dx)))
        key = "Down" if dy > 0 else "Up"
        self.keys(*([key] * abs(dy)))

    def cell_pixel(self, column, row):
        # The middle of the cell's black square, which sits a fifth of a cell below its glyph.
        return int(column * CELL_W + CELL_W / 2 - CELL_W / 10), int(row * CELL_H + CELL_H / 5 + CELL_H / 2)

    def click(self, column, row):
        x, y = self.cell_pixel(column, row)
        self.tool(["xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1"])

    def drag(self, start, end):
        x0, y0 = self.cell_pixel(*start)
        x1, y1 = self.cell_pixel(*end)
        self.tool(["xdotool", "mousemove", "--window", self.window, str(x0), str(y0), "mousedown", "1"])
        for k in range(1, 6):
            x = x0 + (x1 - x0) * k // 5
            y = y0 + (y1 - y0) * k // 5
            self.tool(["xdotool", "mousemove", "--window", self.window, str(x), str(y)])
            time.sleep(0.03)
        self.tool(["xdotool", "mouseup", "1"])

    def wait_log(self, text, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.check_running("while waiting for %r in zorvane.log" % text)
            if os.path.exists(self.log_path()) and text in self.read_log():
                log("ok: logged " + repr(text))
                return
            time.sleep(0.05)
        raise Failure("zorvane.log did not say %r within %d s" % (text, seconds))

    def save(self):
        """Ctrl+S, and waits until the log says one more save was made."""
        saves = self.read_log().count("Editor: saved") if os.path.exists(self.log_path()) else 0
        self.press("ctrl+s")
        deadline = time.monotonic() + 20
        while self.read_log().count("Editor: saved") <= saves:
            self.check_running("while waiting for the save")
            if time.monotonic() > deadline:
                raise Failure("Ctrl+S saved nothing within 20 s")
            time.sleep(0.05)

    def level_file(self, name):
        return os.path.join(self.work, "levels", name)

    def start_again(self):
        """Starts the editor again in the same folder, as an author would the next day."""
        self.window = None
        self._start_game()


ROOM = ["=" * 50] + ["|" + " " * 48 + "|"] * 12 + ["=" * 50]
# A new level starts as walls around the window's 80 x 23 level rows.
START = ["=" * 80] + ["|" + " " * 78 + "|"] * 21 + ["=" * 80]


def new_level(run_dir, levels_dir, levelcheck):
    """A level made from nothing: a 50 x 14 room drawn in the starting room with three keys, the
    agent, a guard walking between two waypoints and the goal; saved, then checked (which gives it
    its par), played, and read back."""
    with Editor(run_dir, levels_dir, ["3", "--name", "Test Yard"]) as game:
        # The room: a corner marked where the cursor starts, the other clicked, the walls drawn.
        game.press("ctrl+m")
        game.click(49, 13)
        game.press("ctrl+r")
        # A stray character, taken back.
        game.type("#")
        game.press("ctrl+z")
        # Back to the top-left corner, then to the agent's cell by keys.
        game.move(-55, -15)
        game.move(3, 11)
        game.press("F2")
        # The guard by a click, its second waypoint by keys.
        game.click(25, 2)
        game.press("F3")
        game.move(0, 3)
        game.press("F4")
        game.click(45, 11)
        game.press("F5")
        # A drag paints the last character typed, the '#' although it was taken back.
        game.drag((40, 2), (40, 4))
        game.press("ctrl+s")  # at once: the drag's end and the save may come in one poll
        game.wait_log("Editor: saved")
        layout = read(game.level_file("level3-layout.txt")).split("\n")
        expected = [room + start[len(room):] for room, start in zip(ROOM, START)] + START[len(ROOM):]
        for row in (2, 3, 4):
            expected[row] = expected[row][:40] + "#" + expected[row][41:]
        expect(layout == expected, "the layout saved is not the one typed: %r" % layout)
        entities = read(game.level_file("level3-entities.txt"))
        expect(entities == "player\npos 3.5 11.5\nend\n\nguard\npos 25.5 2.5\npath 25.5 2.5\npath 25.5 5.5\nend\n\n"
                           "goal\npos 45.5 11.5\nend\n", "the entity file saved is %r" % entities)
        names = read(game.level_file("names.txt"))
        expect(names == "E2E Dock\nE2E Guard Post\nThe Last Room\nTest Yard", "the level list is %r" % names)

        # The live preview: the guard walks and its cone (red) is drawn, as in the game.
        game.press("F7")
        game.wait_for("the guard's cone in the preview", lambda s: s.count(RED, 1, 1, 48, 12) > 100)
        # The editor's own check: the playtester wins it, and the route is drawn in green.
        game.press("F8")
        game.wait_log("Editor check: Winnable in")
        game.wait_for("the winning route", lambda s: s.count(GREEN, 1, 1, 48, 12) > 100)
        # Proven on the files as saved: the level has its par now.
        game.wait_log("Editor: par of level 3 set to")
        # Played in the game with the game's keys: the agent (cyan) and the guard (magenta) show
        # once the level's name has been shown; Q comes back to the editor.
        game.press("F9")
        game.wait_for("the level being played, without the editor's status line",
                      lambda s: s.count(CYAN, 0, 0, 79, 22) > 0 and s.count(MAGENTA, 0, 0, 79, 22) > 0
                      and s.count(CYAN, 0, 23, 79, 23) == 0, seconds=20)
        game.press("q")
        game.wait_log("Editor: back from playing the level")
        game.press("Escape")
        status = game.wait_exit(after="Escape with nothing unsaved")
        expect(status == 0, "the editor ended with status %d" % status)

        checked = subprocess.run([levelcheck, "--level", "3", os.path.join(game.work, "levels")],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        report = checked.stdout.decode()
        expect(checked.returncode == 0 and "winnable in" in report, "the checker says: " + report)
        # The par is the checker's own count of steps for the level as saved.
        steps = re.search(r"winnable in (\d+) steps", report)
        pars = read(game.level_file("par.txt"))
        expect(steps is not None and pars.endswith("\nlevel3 %s\n" % steps.group(1)),
               "par.txt is %r, the checker says %r" % (pars, report))


def box_drag(run_dir, levels_dir, levelcheck):
    """A drag with Shift held draws walls around its two ends, one step of undo."""
    with Editor(run_dir, levels_dir, ["3"]) as game:
        game.key_down("shift")
        game.drag((5, 3), (20, 8))
        game.key_up("shift")
        game.press("ctrl+s")
        game.wait_log("Editor: saved")
        layout = read(game.level_file("level3-layout.txt")).split("\n")
        expected = list(START)
        for row in range(3, 9):
            line = "=" * 16 if row in (3, 8) else "|" + " " * 14 + "|"
            expected[row] = expected[row][:5] + line + expected[row][21:]
        expect(layout == expected, "the walls drawn are %r" % layout[2:10])
        game.press("Escape")
        expect(game.wait_exit(after="Escape") == 0, "the editor did not end cleanly")


def save_unwinnable(run_dir, levels_dir, levelcheck):
    """Ctrl+S on a level the last check could not win asks first; N keeps the files as they were,
    Y saves, and neither answer is typed into the level."""
    with Editor(run_dir, levels_dir, ["3"]) as game:
        game.press("F8")
        game.wait_log("Editor check: Not winnable as it stands")
        game.press("ctrl+s")
        game.press("n")
        time.sleep(0.5)
        expect("Editor: saved" not in game.read_log(), "N to the question saved the level")
        expect(not os.path.exists(game.level_file("level3-layout.txt")), "N to the question wrote the layout")
        game.press("ctrl+s")
        game.press("y")
        game.wait_log("Editor: saved")
        layout = read(game.level_file("level3-layout.txt")).split("\n")
        expect(layout == START, "the layout saved is not the starting room: %r" % layout[:3])
        game.press("Escape")
        expect(game.wait_exit(after="Escape") == 0, "the editor did not end cleanly")


def waypoint_back(run_dir, levels_dir, levelcheck):
    """A shipped guard's waypoint picked up and put down elsewhere keeps its leg's column and its
    place in the cell; put back, and nudged half a cell and back, it leaves the file as shipped."""
    shipped = os.path.join(levels_dir, "level7-entities.txt")
    with Editor(run_dir, levels_dir, ["7"]) as game:
        # The second guard's last waypoint, 60 4.5, on the leg from 60 24.5 up column 60.
        game.click(60, 4)
        game.press("F4")
        game.click(60, 8)
        game.press("F4")
        game.save()
        entities = lambda: read(game.level_file("level7-entities.txt"))
        expect(entities() == read(shipped).replace("path 60 4.5\n", "path 60 8.5\n"),
               "the waypoint moved to %r" % entities())
        game.click(60, 8)
        game.press("F4")
        game.click(60, 4)
        game.press("F4")
        game.keys("shift+Right", "shift+Down")
        game.save()
        expect(entities() == read(shipped).replace("path 60 4.5\n", "path 60.5 5\n"),
               "nudged, the waypoint is at %r" % entities())
        game.keys("shift+Left", "shift+Up")
        game.save()
        expect(same_file(shipped, game.level_file("level7-entities.txt")),
               "moved back, the entity file is %r" % entities())
        game.press("Escape")
        expect(game.wait_exit(after="Escape") == 0, "the editor did not end cleanly")


def campaign_unchanged(run_dir, levels_dir, levelcheck):
    """Campaign levels opened and saved unchanged stay byte for byte what they were; Escape
    then leaves without asking."""
    for number in (0, 7):
        with Editor(run_dir, levels_dir, [str(number)]) as game:
            game.move(5, 3)
            game.press("ctrl+s")
            game.wait_log("Editor: saved")
            game.press("Escape")
            expect(game.wait_exit(after="Escape") == 0, "the editor did not end cleanly")
            for name in sorted(os.listdir(levels_dir)):
                expect(same_file(os.path.join(levels_dir, name), game.level_file(name)),
                       "level %d's save changed %s" % (number, name))
            leftovers = [n for n in os.listdir(os.path.join(game.work, "levels")) if n.endswith(".new")]
            expect(not leftovers, "files left beside the level: %s" % leftovers)
    # A close request cannot wait for Y or N: the unsaved text is kept beside the level's files,
    # which stay as they were.
    with Editor(run_dir, levels_dir, ["2"]) as game:
        game.type("X")
        time.sleep(0.5)
        game.close_window()
        expect(game.wait_exit(after="a close request") == 0, "the editor did not end cleanly")
        expect(same_file(os.path.join(levels_dir, "level2-layout.txt"), game.level_file("level2-layout.txt")),
               "the close request changed the layout")
        kept = read(game.level_file("level2-layout.txt.unsaved"))
        expect(kept == "X" + read(os.path.join(levels_dir, "level2-layout.txt"))[1:], "kept: %r" % kept[:100])


def plant_odd_files(work):
    levels = os.path.join(work, "levels")
    # Ragged lines, one far wider than the window, and no line feed at the end.
    with open(os.path.join(levels, "level0-layout.txt"), "w") as f:
        f.write("=====\n|\n" + "-" * 300 + "\n\n|   |")
    with open(os.path.join(levels, "level0-entities.txt"), "w") as f:
        f.write("# the dock\nplayer\npos 2 1\nwaves\nend\n\nguard\npath 4 4\nend\nstray\n")
    # A layout that is a folder: it cannot be read, and must not be replaced.
    os.remove(os.path.join(levels, "level1-layout.txt"))
    os.mkdir(os.path.join(levels, "level1-layout.txt"))


def odd_files(run_dir, levels_dir, levelcheck):
    """Files the editor cannot read fully open with their problems listed; lines it did not
    understand survive a save; a file it could not read at all is not replaced."""
    with Editor(run_dir, levels_dir, ["0"], prepare=plant_odd_files) as game:
        game.wait_log("level0-entities.txt line 4: ignored")
        game.wait_log("level0-entities.txt line 8: ignored: a path point before any guard position")
        game.wait_log("level0-entities.txt line 10: ignored")
        # An edit on the long row, far to the right: the view scrolls there.
        game.move(0, 2)
        game.move(250, 0)
        game.type("X")
        game.press("ctrl+s")
        game.wait_log("Editor: saved")
        layout = read(game.level_file("level0-layout.txt"))
        expect(layout == "=====\n|\n" + "-" * 250 + "X" + "-" * 49 + "\n\n|   |", "the layout is %r" % layout)
        entities = read(game.level_file("level0-entities.txt"))
        expect(entities == "# the dock\nplayer\npos 2 1\nwaves\nend\n\nguard\npath 4 4\nend\nstray\n",
               "the entity file is %r" % entities)
        game.press("Escape")
        expect(game.wait_exit(after="Escape") == 0, "the editor did not end cleanly")

    with Editor(run_dir, levels_dir, ["1"], prepare=plant_odd_files) as game:
        game.wait_log("level1-layout.txt: not a regular file")
        game.type("=")
        game.press("ctrl+s")
        game.wait_log("Editor: Not saved")
        expect(os.path.isdir(game.level_file("level1-layout.txt")), "the unreadable layout was replaced")
        # Unsaved changes: Escape asks, N stays, Escape and Y leave.
        game.press("Escape")
        game.press("n")
        time.sleep(0.5)
        game.check_running("after N")
        game.press("Escape")
        game.press("y")
        expect(game.wait_exit(after="Escape and Y") == 0, "the editor did not end cleanly")


def check_keeps_drawing(run_dir, levels_dir, levelcheck):
    """F8 on level 7 runs the checker beside the editor: the window keeps drawing (the preview's
    guards walk on) until the answer comes, which lists what the checker says."""
    with Editor(run_dir, levels_dir, ["7"]) as game:
        game.press("F7")
        game.wait_for("the guards' cones in the preview", lambda s: s.count(RED, 0, 0, 79, 22) > 100)
        game.press("F8")
        game.wait_log("Editor: checking the level")
        first = game.shot()
        changed = False
        deadline = time.monotonic() + 20
        while not changed and time.monotonic() < deadline:
            changed = game.shot().data != first.data
        expect(changed, "the window showed the same picture for 20 s after F8")
        expect("Editor check:" not in game.read_log(),
               "the check had answered before a second picture showed: nothing proves the window drew meanwhile")
        game.wait_log("Editor check: Winnable in", seconds=60)
        checked = subprocess.run([levelcheck, "--level", "7", levels_dir], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, timeout=120)
        steps = re.search(r"winnable in (\d+) steps", checked.stdout.decode())
        expect(steps is not None and ("Editor check: Winnable in %s steps" % steps.group(1)) in game.read_log(),
               "the editor's verdict is not the checker's: " + checked.stdout.decode()[-400:])
        game.press("Escape")
        expect(game.wait_exit(after="Escape") == 0, "the editor did not end cleanly")


def plant_checkout(work):
    """A source checkout's levels folder beside the run folder, named as the build names it."""
    tree = os.path.join(work, "tree", "assets", "levels")
    shutil.copytree(os.path.join(work, "levels"), tree)
    with open(os.path.join(work, "source-checkout.txt"), "w") as f:
        f.write(tree + "\n")


def kept_work(run_dir, levels_dir, levelcheck):
    """Work kept at a close request is offered at the next open and R restores it; keys that
    answer a question are never typed; in a source checkout the save reaches the tree too."""
    with Editor(run_dir, levels_dir, ["2"], prepare=plant_checkout) as game:
        tree = os.path.join(game.work, "tree", "assets", "levels")
        original = read(os.path.join(levels_dir, "level2-layout.txt"))
        game.wait_log("saves go to the run folder and to the source checkout's " + tree)
        game.type("X")
        time.sleep(0.5)
        game.close_window()
        expect(game.wait_exit(after="a close request") == 0, "the editor did not end cleanly")
        kept = read(game.level_file("level2-layout.txt.unsaved"))
        expect(kept == "X" + original[1:], "kept: %r" % kept[:100])

        game.start_again()
        game.wait_log("Editor: unsaved changes from ")
        game.type("q")  # neither an answer nor typed
        game.press("r")
        game.wait_log("are back: Ctrl+S saves them")
        # Leaving asks; N stays, and is not typed over the restored X.
        game.press("Escape")
        game.press("n")
        time.sleep(0.5)
        game.check_running("after N")
        game.press("ctrl+s")
        game.wait_log("Editor: saved")
        layout = read(game.level_file("level2-layout.txt"))
        expect(layout == kept, "the layout saved is %r" % layout[:100])
        expect(read(os.path.join(tree, "level2-layout.txt")) == layout, "the tree's copy was not saved")
        expect(not os.path.exists(game.level_file("level2-layout.txt.unsaved")), "the kept work is still there")
        game.press("Escape")
        expect(game.wait_exit(after="Escape after the save") == 0, "the editor did not end cleanly")


def pack_export(run_dir, levels_dir, levelcheck):
    """Ctrl+E exports the folder's two levels as a pack: the name and author typed on the status
    line reach no level, the checker wins the first and not the second, and the checker's --pack
    takes the file: the first level's run re-runs to its win, the second is unproven."""
    layouts = [read(os.path.join(levels_dir, "level%d-layout.txt" % n)) for n in range(2)]
    with Editor(run_dir, levels_dir, ["0"]) as game:
        game.press("ctrl+e")
        game.type("Night Shift")
        game.press("Return")
        game.type("Ann")
        game.press("Return")
        path = "packs/night-shift.zvpack"
        game.wait_log("Editor: Exported 2 levels to %s: 1 proven, the others marked unproven" % path, seconds=60)
        # Saved as it is, so that a name typed into the layout would show in the file.
        game.save()
        expect(read(game.level_file("level0-layout.txt")) == layouts[0], "the answers were typed into the level")
        pack = read(os.path.join(game.work, path))
        expect(pack.startswith("zorvane-pack 1\nname Night Shift\nauthor Ann\nversion 1\n"), pack[:100])
        expect(pack.count("\nrecording ") == 1 and pack.count("\npar ") == 1, "not one proof in the pack")
        expect(layouts[1] in pack, "the second level's layout is not in the pack")
        checked = subprocess.run([levelcheck, "--assets", run_dir, "--pack", os.path.join(game.work, path)],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        report = checked.stdout.decode()
        expect(checked.returncode == 1, "the checker's --pack exits %d: %s" % (checked.returncode, report[-600:]))
        expect(re.search(r"recording of level 0 \"Open Room\": won in \d+ steps", report), report[-600:])
        expect("level 1 \"Guarded Door\"" in report and "no plan found" in report, report[-600:])
        game.press("Escape")
        expect(game.wait_exit(after="Escape") == 0, "the editor did not end cleanly")


SCENARIOS = {"check-keeps-drawing": check_keeps_drawing, "new-level": new_level, "waypoint-back": waypoint_back,
             "save-unwinnable": save_unwinnable, "box-drag": box_drag, "campaign-unchanged": campaign_unchanged,
             "odd-files": odd_files, "kept-work": kept_work, "pack-export": pack_export}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in SCENARIOS:
        print("usage: %s {%s} RUN_DIR LEVELS_DIR LEVELCHECK" % (sys.argv[0], "|".join(SCENARIOS)), file=sys.stderr)
        sys.exit(2)

    global CHECKER
    CHECKER = sys.argv[4]
    arm_deadline()
    with failing_with_a_line():
        SCENARIOS[sys.argv[1]](sys.argv[2], sys.argv[3], sys.argv[4])
    signal.alarm(0)
    log("PASS: " + sys.argv[1])


if __name__ == "__main__":
    main()
