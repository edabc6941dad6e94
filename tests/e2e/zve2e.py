# SPDX-License-Identifier: MIT
"""Plays the real zorvane binary as a person would: an X server of its own, keys sent with
xdotool, the picture read back from screenshots and the sound from OpenAL Soft's wave backend.

Everything here is bounded in time: every wait polls with a deadline, every process started is
killed on the way out (and dies with this one, should it be killed itself).
"""

import array
import contextlib
import ctypes
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback

# The window is 1024 x 768 pixels holding 80 x 24 cells.
WINDOW_W = 1024
WINDOW_H = 768
COLUMNS = 80
ROWS = 24
CELL_W = WINDOW_W / COLUMNS  # 12.8 px
CELL_H = WINDOW_H / ROWS  # 32 px
STEPS_PER_SECOND = 50
AUDIO_RATE = 22050  # Hz: the game's sounds and music are all at this rate, so they mix unresampled

RED = (255, 0, 0)
GREEN = (0, 255, 0)
YELLOW = (255, 255, 0)
BLUE = (0, 0, 255)
MAGENTA = (255, 0, 255)
CYAN = (0, 255, 255)
WHITE = (255, 255, 255)
COLOUR_NAMES = {RED: "red", GREEN: "green", YELLOW: "yellow", BLUE: "blue", MAGENTA: "magenta", CYAN: "cyan",
                WHITE: "white"}
# The programs the harness and its scenarios start, and the Debian package of each.
TOOL_PACKAGES = {"Xvfb": "xvfb", "xdotool": "xdotool", "import": "imagemagick", "oggdec": "vorbis-tools",
                 "xclock": "x11-apps"}
HARNESS_TOOLS = ("Xvfb", "xdotool", "import", "oggdec")


class Failure(Exception):
    pass


def log(message):
    print(message, flush=True)


def check_tools(names):
    """Fails naming each program missing and the package that brings it."""
    missing = [name for name in names if shutil.which(name) is None]
    if missing:
        raise Failure("missing: %s; scripts/install-deps --test installs them"
                      % ", ".join("%s (package %s)" % (name, TOOL_PACKAGES[name]) for name in missing))


# What a failure leaves (screenshots, the game's log and messages) goes to the test's own folder,
# ZV_EVIDENCE_DIR as CTest sets it, or, run by hand, a new folder in the temporary folder; the
# FAIL line names each file.
_evidence = {"folder": None, "kept": []}


def clear_evidence():
    """Removes what an earlier run of the same test left, so the folder holds this run's only."""
    folder = os.environ.get("ZV_EVIDENCE_DIR")
    if folder and _evidence["folder"] is None:
        shutil.rmtree(folder, ignore_errors=True)


def keep_evidence(name, data):
    """Writes data (bytes) as name in the evidence folder; returns its path."""
    if _evidence["folder"] is None:
        folder = os.environ.get("ZV_EVIDENCE_DIR")
        if folder:
            os.makedirs(folder, exist_ok=True)
        else:
            folder = tempfile.mkdtemp(prefix="zv-evidence.")
        _evidence["folder"] = folder
    path = os.path.join(_evidence["folder"], name)
    with open(path, "wb") as f:
        f.write(data)
    _evidence["kept"].append(path)
    return path


def report_failure(failure, prefix=""):
    """The FAIL line on standard error: what failed and the files kept for it."""
    kept = " (kept: %s)" % ", ".join(_evidence["kept"]) if _evidence["kept"] else ""
    print("FAIL: %s%s%s" % (prefix, failure, kept), file=sys.stderr, flush=True)


def _die_with_parent():
    # A child still running when this process is killed (a test timeout) goes with it.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def _game_preexec():
    _die_with_parent()
    # The game leaves alone a quit signal it was started with ignored (as nohup does), and a test
    # runner in the background may hand down ignored ones: the game gets the defaults.
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


def send_close_request(display, window):
    """Asks the window to close as a window manager does on Alt+F4: a WM_PROTOCOLS client message
    carrying WM_DELETE_WINDOW."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot connect to the X server " + display)
    event = _XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x.XSync(connection, 0)
    x.XCloseDisplay(connection)


def tool_environment(display):
    # The tools get neither the sanitizer runtime's settings nor a preloaded GL driver, which
    # are meant for the game alone.
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    env["DISPLAY"] = display
    return env


def cell_rect(c0, r0, c1=None, r1=None, inner=False):
    """Pixel rectangle (x0, y0, x1, y1), ends excluded, of the cells from (c0, r0) to (c1, r1).

    A character's black background is drawn 1.28 px left of and 6.4 px below its glyph's origin
    and covers whatever its neighbours drew there before, so this is the area only the cell's own
    character shows in."""
    c1 = c0 if c1 is None else c1
    r1 = r0 if r1 is None else r1
    x0 = max(0, int(round(c0 * CELL_W - CELL_W / 10)))
    x1 = min(WINDOW_W, int(round((c1 + 1) * CELL_W - CELL_W / 10)))
    if inner:
        # Glyphs are wider than cells: a line's last glyph reaches about 2 px into the next cell.
        x0, x1 = int(c0 * CELL_W + 2), int((c1 + 1) * CELL_W - 1)
    y0 = max(0, int(round(r0 * CELL_H + CELL_H / 5)))
    y1 = min(WINDOW_H, int(round((r1 + 1) * CELL_H + CELL_H / 5)))
    return x0, y0, x1, y1


class Screen:
    """One screenshot of the game window, read from a binary PPM."""

    def __init__(self, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match:
            raise Failure("the screenshot is not a PPM image")
        self.width, self.height = int(match.group(1)), int(match.group(2))
        if int(match.group(3)) != 255:
            raise Failure("the screenshot is not 8 bits per channel")
        data = ppm[match.end():match.end() + self.width * self.height * 3]
        if len(data) != self.width * self.height * 3:
            raise Failure("the screenshot is cut short")
        self.data = data
        self.channels = (data[0::3], data[1::3], data[2::3])
        self._masks = {}

    def mask(self, colour):
        """One byte per pixel, 1 where the pixel is exactly that colour."""
        if colour not in self._masks:
            full = bytes(1 if i == 255 else 0 for i in range(256))
            zero = bytes(1 if i == 0 else 0 for i in range(256))
            bits = -1
            for channel, value in zip(self.channels, colour):
                bits &= int.from_bytes(channel.translate(full if value == 255 else zero), "big")
            self._masks[colour] = bits.to_bytes(self.width * self.height, "big")
        return self._masks[colour]

    def count(self, colour, c0, r0, c1=None, r1=None, inner=False):
        """Pixels of exactly that colour in the cells from (c0, r0) to (c1, r1); inner leaves out
        the cells' edges that a neighbour's glyph may reach."""
        x0, y0, x1, y1 = cell_rect(c0, r0, c1, r1, inner)
        mask = self.mask(colour)
        return sum(mask[y * self.width + x0:y * self.width + x1].count(1) for y in range(y0, y1))

    def centroid(self, colour):
        """Mean place of the pixels of that colour, in cells (x, y), or None when there are none."""
        mask = self.mask(colour)
        total = sx = sy = 0
        for y in range(self.height):
            row = mask[y * self.width:(y + 1) * self.width]
            n = row.count(1)
            if n == 0:
                continue
            total += n
            sy += n * y
            sx += sum(m.start() for m in re.finditer(b"\x01", row))
        if total == 0:
            return None
        return (sx / total + 0.5) / CELL_W, (sy / total + 0.5) / CELL_H

    def glyph(self, c, r):
        """The green channel of one cell's own area: a glyph's shape whatever its colour, since
        every colour but red, blue and black has full green."""
        x0, y0, x1, y1 = cell_rect(c, r)
        green = self.channels[1]
        return b"".join(green[y * self.width + x0:y * self.width + x1] for y in range(y0, y1))

    def colours_present(self):
        return {name for colour, name in COLOUR_NAMES.items() if self.mask(colour).count(1) > 0}


def glyph_distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))


class Capture:
    """What OpenAL Soft's wave backend has written so far: mono 16-bit samples at AUDIO_RATE."""

    def __init__(self, path):
        self.path = path
        self.readings = []  # (monotonic seconds, samples in the file then)
        self.data_at = None  # where the samples start: after the header, whatever its length

    def note(self):
        """Notes how far the capture has got now, to map wall-clock times to samples."""
        if self.data_at is None:
            self.data_at = wav_data_offset(self.path)
            if self.data_at is None:
                return
        try:
            size = os.stat(self.path).st_size
        except OSError:
            return
        if size > self.data_at:
            self.readings.append((time.monotonic(), (size - self.data_at) // 2))

    def sample_at(self, when):
        """The sample being played at that monotonic time. The backend writes in step with the
        clock but the file lags behind by its buffering, so the reading that is furthest ahead
        for its time is the truest."""
        if not self.readings:
            raise Failure("no sound has been captured at " + self.path)
        start = min(t - n / AUDIO_RATE for t, n in self.readings)
        return int((when - start) * AUDIO_RATE)

    def wait_until(self, when, seconds=10):
        """Waits until the file holds what was played up to the monotonic time when: the backend
        writes in step with the clock, behind by its buffering. Fails after seconds."""
        deadline = time.monotonic() + seconds
        while True:
            self.note()
            if self.readings and time.monotonic() >= when and self.readings[-1][1] >= self.sample_at(when):
                return
            if time.monotonic() > deadline:
                raise Failure("the capture %s did not reach %.1f s ago within %d s"
                              % (self.path, time.monotonic() - when, seconds))
            time.sleep(0.05)

    def samples(self):
        data = read_wav_data(self.path, check_rate=AUDIO_RATE)
        return array.array("h", data[:len(data) // 2 * 2])


def wav_data_offset(path):
    """Where a WAV file's samples start (the extensible header the wave backend writes is longer
    than the plain one), or None while the header is not all there."""
    try:
        with open(path, "rb") as f:
            head = f.read(4096)
    except OSError:
        return None
    if len(head) < 12 or head[0:4] != b"RIFF" or head[8:12] != b"WAVE":
        return None
    at = 12
    while at + 8 <= len(head):
        chunk, size = head[at:at + 4], struct.unpack("<I", head[at + 4:at + 8])[0]
        if chunk == b"data":
            return at + 8
        at += 8 + size
    return None


def read_wav_data(path, check_rate=None):
    """The PCM bytes of a mono 16-bit WAV file; a data chunk whose size is not yet filled in
    runs to the end of the file."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure(path + " is not a WAV file (is OpenAL Soft's wave backend missing?)")
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if chunk == b"fmt ":
            # The wave backend writes the extensible header, whose sub-format is PCM for int16.
            fmt, channels, rate = struct.unpack("<HHI", data[at + 8:at + 16])
            bits = struct.unpack("<H", data[at + 22:at + 24])[0]
            if fmt not in (1, 0xFFFE) or channels != 1 or bits != 16 or (check_rate and rate != check_rate):
                raise Failure("%s is not mono 16-bit PCM at %s Hz" % (path, check_rate or rate))
        if chunk == b"data":
            end = at + 8 + size
            return data[at + 8:end] if 0 < size and end <= len(data) else data[at + 8:]
        at += 8 + size
    raise Failure(path + " has no data chunk")


def to_bytes(samples):
    return array.array("h", (max(-32768, min(32767, v)) for v in samples)).tobytes()


def find_in(haystack, chunk):
    """Sample indices at which chunk (bytes of 16-bit samples) occurs in haystack (bytes)."""
    hits = []
    at = haystack.find(chunk)
    while at >= 0 and len(hits) < 8:
        if at % 2 == 0:
            hits.append(at // 2)
        at = haystack.find(chunk, at + 1)
    return hits


def read_ogg_data(path):
    """The PCM bytes of a mono Ogg Vorbis file as the game's audio library decodes it (the same
    decoder library, 16-bit signed little-endian)."""
    decoded = subprocess.run(["oggdec", "--quiet", "--raw", "--output", "-", path], stdout=subprocess.PIPE,
                             check=False)
    if decoded.returncode != 0 or not decoded.stdout:
        raise Failure("oggdec cannot decode %s (is vorbis-tools installed? scripts/install-deps)" % path)
    return decoded.stdout


class Track:
    """A sound or piece of music as the game plays it: the samples of its file (WAV, or Ogg
    Vorbis as decoded)."""

    def __init__(self, name, path):
        self.name = name
        data = read_ogg_data(path) if path.endswith(".ogg") else read_wav_data(path, check_rate=AUDIO_RATE)
        self.samples = array.array("h", data)
        self.raw = self.samples.tobytes()

    def loud_chunks(self, count, length=48, skip=0.0):
        """Offsets of chunks of the track that are loud enough to be found in one place only."""
        n = len(self.samples)
        first = int(skip * n)
        offsets = []
        for k in range(count * 4):
            at = first + (n - first - length) * k // (count * 4)
            if max(abs(v) for v in self.samples[at:at + length]) > 2000:
                offsets.append(at)
            if len(offsets) == count:
                break
        return offsets


class Mix:
    """The capture less the music known to play in it: what is left is the sound effects."""

    def __init__(self, capture_samples):
        self.capture = capture_samples
        self.known = []  # (track, capture index of its sample 0, first, last capture index, looping)

    def align(self, track, start, end):
        """Finds where the looping track plays in the capture between start and end, a stretch in
        which nothing else plays; returns the capture index of the track's sample 0 (for the loop
        that passes through start), or None."""
        for at in range(max(0, start), max(0, end - 64), 700):
            chunk = self.capture[at:at + 32]
            if len(chunk) < 32 or max(abs(v) for v in chunk) < 500:
                continue
            for hit in find_in(track.raw, chunk.tobytes()):
                origin = at - hit
                if self.matches(track, origin, at, min(end, at + 2000)):
                    return origin
        return None

    def matches(self, track, origin, start, end):
        length = len(track.samples)
        return all(self.capture[n] == track.samples[(n - origin) % length] for n in range(start, end))

    def add_music(self, track, origin, first, last):
        """Takes a looping track, found to start at origin, out of the capture from first to last."""
        self.known.append((track, origin, first, last, True))

    def add_effect(self, track, origin):
        """Takes a sound played once from origin out of the capture."""
        self.known.append((track, origin, origin, origin + len(track.samples), False))

    def residual(self, start, end):
        start, end = max(0, start), min(len(self.capture), end)
        out = list(self.capture[start:end])
        for track, origin, first, last, looping in self.known:
            length = len(track.samples)
            for n in range(max(start, first, origin), min(end, last)):
                out[n - start] -= track.samples[(n - origin) % length if looping else n - origin]
        return out

    def find_effect(self, track, start, end, skip=0.0):
        """The capture index at which the effect (or, for a looping one, one of its rounds) starts,
        found in the residual between start and end; from skip (a share of its length) on, the
        match must account for nearly all of the effect's energy there. None if it is absent."""
        start, end = max(0, start), min(len(self.capture), end)
        rest = self.residual(start, end)
        raw = to_bytes(rest)
        for offset in track.loud_chunks(12, skip=skip):
            for hit in find_in(raw, track.raw[2 * offset:2 * offset + 96]):
                origin = start + hit - offset
                if self._explains(track, rest, start, origin, skip):
                    return origin
        return None

    def _explains(self, track, rest, start, origin, skip):
        # Where sounds add up past full scale the sum is clipped, so a small error is allowed.
        length = len(track.samples)
        lo = max(origin + int(skip * length), start)
        hi = min(start + len(rest), origin + length)
        if hi - lo < AUDIO_RATE // 20:
            return False
        error = signal_energy = 0.0
        for n in range(lo, hi):
            e = track.samples[n - origin]
            d = rest[n - start] - e
            error += d * d
            signal_energy += e * e
        return signal_energy > 0 and error <= 0.05 * signal_energy


class Game:
    """The real binary in a temporary copy of a run folder, on an X server of its own."""

    def __init__(self, run_dir, levels_dir, prepare=None, server_options=()):
        clear_evidence()
        self.prepare = prepare  # called with the run folder once it is filled, before the game starts
        self.run_dir = run_dir
        self.server_options = list(server_options)  # more arguments for the X server
        self.levels_dir = levels_dir
        self.work = tempfile.mkdtemp(prefix="zv-e2e.")
        self.xvfb = None
        self.process = None
        self.display = None
        self.window = None
        self.last_shot = None
        self.capture = Capture(os.path.join(self.work, "capture.wav"))
        self.exit_status = None
        # How the game is started; a scenario may start another copy of it, elsewhere.
        self.command = ["./zorvane"]
        self.window_name = "Zorvane"
        self.cwd = self.work
        self.environment = {}

    # Set-up and clean-up.

    def __enter__(self):
        self._prepare_folder()
        self._start_display()
        self._start_game()
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None and self.last_shot is not None:
            log("last screenshot: " + keep_evidence("last-screenshot.ppm", self.last_shot))
        if kind is not None and os.path.exists(self.log_path()):
            keep_evidence("zorvane.log", self.read_log().encode())
            log("zorvane.log: " + repr(self.read_log()))
        if kind is not None and os.path.exists(self.stderr_path()):
            keep_evidence("stderr.txt", self.read_stderr().encode())
            log("the game's messages: " + self.read_stderr()[-4000:])
        self._kill(self.process)
        self._kill(self.xvfb)
        if os.environ.get("ZV_E2E_KEEP"):
            log("kept the run folder: " + self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)
        return False

    def _kill(self, process):
        if process is not None and process.poll() is None:
            process.kill()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass

    def _prepare_folder(self):
        for name in ("zorvane", "zv-font.ttf"):
            shutil.copy2(os.path.join(self.run_dir, name), self.work)
        for name in ("sprites", "music", "sounds"):
            shutil.copytree(os.path.join(self.run_dir, name), os.path.join(self.work, name))
        shutil.copytree(self.levels_dir, os.path.join(self.work, "levels"))
        # Mono 16-bit at the assets' own rate, no dithering and no limiter: a sound played alone
        # comes back sample for sample, and sounds played together add up.
        with open(os.path.join(self.work, "alsoft.conf"), "w") as f:
            f.write("[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = %d\n"
                    "dither = false\noutput-limiter = false\n[wave]\nfile = %s\n"
                    % (AUDIO_RATE, self.capture.path))
        if self.prepare is not None:
            self.prepare(self.work)

    def _start_display(self):
        check_tools(HARNESS_TOOLS)
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"]
            + self.server_options,
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        os.set_blocking(read, False)
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            if self.xvfb.poll() is not None:
                break
            try:
                piece = os.read(read, 16)
                if piece == b"":
                    break
                number += piece
            except BlockingIOError:
                time.sleep(0.05)
        os.close(read)
        if not number.strip().isdigit():
            raise Failure("the X server did not start within 30 s")
        self.display = ":" + number.strip().decode()

    def _start_game(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        # A scenario on a machine where sound does not work names that machine's audio
        # configuration; the others capture the sound.
        env["ALSOFT_CONF"] = os.environ.get("ZV_E2E_ALSOFT_CONF") or os.path.join(self.work, "alsoft.conf")
        env.update(self.environment)
        for name in [name for name, value in env.items() if value is None]:
            del env[name]
        # Its messages go to a file: a pipe nobody reads would stall it once full.
        with open(self.stderr_path(), "wb") as stderr:
            self.process = subprocess.Popen(self.command, cwd=self.cwd, env=env, stdout=subprocess.DEVNULL,
                                            stderr=stderr, preexec_fn=_game_preexec)
        deadline = time.monotonic() + 30
        while self.window is None and time.monotonic() < deadline:
            self.check_running("before its window appeared")
            found = self.tool(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % self.window_name],
                              check=False)
            if found.strip():
                self.window = found.split()[0]
            else:
                time.sleep(0.1)
        if self.window is None:
            raise Failure("no window named %s within 30 s" % self.window_name)
        # Without a window manager the keyboard follows the pointer: put it on the window.
        self.tool(["xdotool", "mousemove", "--window", self.window, "512", "384"], check=False)
        self.tool(["xdotool", "windowfocus", "--sync", self.window], check=False)

    def refind_window(self):
        """The game's window found again by its name: a window remade for a new scale or for
        fullscreen is another X window, and the one found at the start is gone."""
        found = self.tool(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % self.window_name],
                          check=False).split()
        if found:
            self.window = found[-1]
        return self.window

    def tool(self, command, check=True, binary=False, timeout=20):
        try:
            done = subprocess.run(command, env=tool_environment(self.display), stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not finish within %d s" % (command[0], timeout))
        if check and done.returncode != 0:
            raise Failure("%s failed with status %d" % (" ".join(command), done.returncode))
        return done.stdout if binary else done.stdout.decode(errors="replace")

    # What the game shows, plays and writes.

    def check_running(self, while_doing):
        if self.process.poll() is not None:
            raise Failure("the game ended (status %d) %s; it wrote: %s"
                          % (self.process.returncode, while_doing, self.read_stderr()[-4000:]))

    def shot(self):
        self.capture.note()
        self.last_shot = self.tool(["import", "-window", self.window, "-depth", "8", "ppm:-"], binary=True)
        screen = Screen(self.last_shot)
        if (screen.width, screen.height) != (WINDOW_W, WINDOW_H):
            raise Failure("the window is %d x %d pixels, not 1024 x 768" % (screen.width, screen.height))
        return screen

    def shown_before_exit(self, check):
        """Screenshots as fast as they come until check(screen) is true (True) or the game ends
        (False): for a screen that shows only for a while before a replayed run ends the game."""
        while self.process.poll() is None:
            try:
                screen = self.shot()
            except Failure:
                if self.process.poll() is not None:
                    break
                raise
            if check(screen):
                return True
        return False

    def wait_for(self, what, check, seconds=20):
        """Polls screenshots until check(screen) is true; returns that screen. Fails after seconds."""
        deadline = time.monotonic() + seconds
        while True:
            self.check_running("while waiting for: " + what)
            screen = self.shot()
            if check(screen):
                log("ok: " + what)
                return screen
            if time.monotonic() > deadline:
                raise Failure("not seen within %d s: %s (colours on screen: %s)"
                              % (seconds, what, ", ".join(sorted(screen.colours_present())) or "none"))
            time.sleep(0.05)

    def press(self, key):
        self.check_running("before the key " + key)
        self.tool(["xdotool", "key", key])
        return time.monotonic()

    def key_down(self, key):
        self.check_running("before holding " + key)
        self.tool(["xdotool", "keydown", key])
        self.capture.note()
        return time.monotonic()

    def key_up(self, key):
        self.tool(["xdotool", "keyup", key])
        self.capture.note()
        return time.monotonic()

    def hold(self, key, seconds):
        """Holds a key down for about that long; returns the (monotonic) times it went down and up."""
        down = self.key_down(key)
        while time.monotonic() < down + seconds:
            time.sleep(0.01)
            self.capture.note()
        return down, self.key_up(key)

    def close_window(self):
        send_close_request(self.display, int(self.window))

    def wait_exit(self, seconds=20, after="Q on the title", expected=0):
        try:
            self.exit_status = self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise Failure("the game still runs %d s after %s" % (seconds, after))
        if self.exit_status != expected:
            log("the game's messages: " + self.read_stderr()[-4000:])
        return self.exit_status

    def keep_record(self, record):
        """With ZV_E2E_KEEP set, the run folder is kept and this record is written into it."""
        if os.environ.get("ZV_E2E_KEEP"):
            with open(os.path.join(self.work, "record.json"), "w") as f:
                json.dump(record, f)

    def stderr_path(self):
        return os.path.join(self.work, "stderr.txt")

    def read_stderr(self):
        with open(self.stderr_path(), "rb") as f:
            return f.read().decode(errors="replace")

    def log_path(self):
        return os.path.join(self.work, "zorvane.log")

    def read_log(self):
        with open(self.log_path(), "rb") as f:
            return f.read().decode(errors="replace")


def arm_deadline(seconds=200):
    """Makes a scenario that hangs fail with a FAIL line after seconds, and one ended by its test
    runner (SIGTERM) exit with 1, so the game and its X server are cleaned up either way."""

    def on_alarm(number, frame):
        raise Failure("the scenario took longer than its %d s" % seconds)

    signal.signal(signal.SIGALRM, on_alarm)
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    signal.alarm(seconds)


def run(scenarios):
    """Runs the scenario named by the first argument with RUN_DIR and LEVELS_DIR; exits 0 on
    success, 1 with a FAIL line otherwise."""
    if len(sys.argv) != 4 or sys.argv[1] not in scenarios:
        print("usage: %s {%s} RUN_DIR LEVELS_DIR" % (sys.argv[0], "|".join(scenarios)), file=sys.stderr)
        sys.exit(2)

    arm_deadline()
    scenario = scenarios[sys.argv[1]]
    with failing_with_a_line():
        # A scenario names the programs it starts besides the harness's own in its tools.
        check_tools(HARNESS_TOOLS + tuple(getattr(scenario, "tools", ())))
        with Game(sys.argv[2], sys.argv[3], getattr(scenario, "prepare", None)) as game:
            scenario(game)
    signal.alarm(0)
    log("PASS: " + sys.argv[1])


@contextlib.contextmanager
def failing_with_a_line(prefix=""):
    """Ends the program with status 1 and a FAIL line for a failure of the scenario, and for a
    file it expected and could not read (after its traceback, which shows where)."""
    try:
        yield
    except Failure as failure:
        report_failure(failure, prefix)
        sys.exit(1)
    except (OSError, subprocess.TimeoutExpired) as error:
        traceback.print_exc()
        report_failure("%s" % error, prefix)
        sys.exit(1)
