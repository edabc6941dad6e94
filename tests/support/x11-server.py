#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The private X server of the window tests, started and stopped by CTest's x11 fixture.

    x11-server.py start STATE_FILE    starts Xvfb on a free display and writes ":N" to STATE_FILE
    x11-server.py stop STATE_FILE     stops the server STATE_FILE names and removes the file

The server outlives the start step (it runs in a session of its own, its output in
STATE_FILE.log), so every window test of the run shares it; its pid is kept in STATE_FILE.pid.
A server left behind by a run that never reached its stop step is stopped by the next start.
"""

import os
import signal
import subprocess
import sys
import time

START_SECONDS = 30
STOP_SECONDS = 10


def fail(message):
    print("x11 fixture: " + message, file=sys.stderr, flush=True)
    sys.exit(1)


def is_our_server(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            words = f.read().split(b"\0")
    except OSError:
        return False
    return bool(words) and os.path.basename(words[0]) == b"Xvfb" and b"-displayfd" in words


def stop(state):
    try:
        with open(state + ".pid") as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        pid = None
    if pid is not None and is_our_server(pid):
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + STOP_SECONDS
        while is_our_server(pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        if is_our_server(pid):
            os.kill(pid, signal.SIGKILL)
    for path in (state, state + ".pid"):
        try:
            os.remove(path)
        except FileNotFoundError:
            pass


def start(state):
    stop(state)
    os.makedirs(os.path.dirname(os.path.abspath(state)), exist_ok=True)
    read, write = os.pipe()
    try:
        with open(state + ".log", "wb") as log:
            server = subprocess.Popen(
                # -noreset: the server would otherwise reset whenever its last client leaves,
                # turning away a test that connects at that moment.
                ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    except FileNotFoundError:
        fail("Xvfb is missing (package xvfb; scripts/install-deps --test installs it)")
    os.close(write)
    number = b""
    deadline = time.monotonic() + START_SECONDS
    os.set_blocking(read, False)
    while not number.endswith(b"\n") and time.monotonic() < deadline and server.poll() is None:
        try:
            piece = os.read(read, 16)
        except BlockingIOError:
            time.sleep(0.02)
            continue
        if not piece:
            break
        number += piece
    os.close(read)
    if not number.strip().isdigit():
        if server.poll() is None:
            server.kill()
        fail("Xvfb did not start within %d s; its messages are in %s.log" % (START_SECONDS, state))
    with open(state + ".pid", "w") as f:
        f.write("%d\n" % server.pid)
    with open(state + ".tmp", "w") as f:
        f.write(":%s\n" % number.strip().decode())
    os.replace(state + ".tmp", state)
    print("x11 fixture: Xvfb on :%s" % number.strip().decode(), flush=True)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        print("usage: %s {start|stop} STATE_FILE" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    (start if sys.argv[1] == "start" else stop)(sys.argv[2])
