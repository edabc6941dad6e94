#!/usr/bin/env bash
# The real game from start to quit: the title picture, Space to level 0's name and then its walls,
# Q back to the title, Q again to quit with status 0. Runs the binary in a temporary copy of the
# run folder with the fixture's levels, on an X server of its own, so other tests' windows never
# appear in its screenshots.
#   title-level-title.sh RUN_DIR LEVELS_FIXTURE_DIR
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 RUN_DIR LEVELS_FIXTURE_DIR" >&2
    exit 2
fi
for tool in xvfb-run xdotool import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/install-deps --test installs it)" >&2
        exit 1
    fi
done
if [[ -z "${ZV_E2E_OWN_SERVER:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" env ZV_E2E_OWN_SERVER=1 bash "$0" "$@"
fi

run_dir=$1
fixture=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zv-e2e.XXXXXX")
pid=
cleanup() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [[ -f "$work/shot.png" ]]; then
        cp "$work/shot.png" "${TMPDIR:-/tmp}/zv-e2e-failure.png" && echo "last screenshot: ${TMPDIR:-/tmp}/zv-e2e-failure.png" >&2
    fi
    exit 1
}

cp -r "$run_dir/." "$work/"
rm -rf "$work/levels" "$work/zorvane.log"
cp -r "$fixture/levels" "$work/levels"

(cd "$work" && exec ./zorvane) &
pid=$!

# Cells are 12.8 x 32 pixels in the 1024 x 768 window.
CELL_W=12.8
CELL_H=32

# Pixels of exactly one colour inside the cells from (column0, row0) to (column1, row1), ends included.
count() {
    local colour=$1 c0=$2 r0=$3 c1=$4 r1=$5
    local geometry
    geometry=$(awk -v c0="$c0" -v r0="$r0" -v c1="$c1" -v r1="$r1" -v w="$CELL_W" -v h="$CELL_H" \
        'BEGIN { x = int(c0 * w); y = int(r0 * h); printf "%dx%d+%d+%d", int((c1 + 1) * w) - x, int((r1 + 1) * h) - y, x, y }')
    convert "$work/shot.png" -crop "$geometry" +repage -alpha off -fill black +opaque "$colour" \
        -fill white -opaque "$colour" -colorspace gray -format '%[fx:int(mean * w * h + 0.5)]' info:
}

shot() {
    import -window "$wid" "$work/shot.png" 2>/dev/null
}

# Polls screenshots until the check passes; fails after the given seconds.
wait_for() {
    local what=$1 seconds=$2 check=$3
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for: $what"
        if shot && eval "$check"; then
            echo "ok: $what"
            return 0
        fi
        sleep 0.1
    done
    fail "not seen within ${seconds}s: $what"
}

# Real key events through the X test extension, to the focused game window.
press() {
    xdotool key "$1"
}

wid=
deadline=$((SECONDS + 20))
while [[ -z "$wid" ]] && ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared"
    wid=$(xdotool search --onlyvisible --name '^Zorvane$' 2>/dev/null | head -1 || true)
    [[ -n "$wid" ]] || sleep 0.1
done
[[ -n "$wid" ]] || fail "no window named Zorvane within 20s"
xdotool mousemove --window "$wid" 512 384 2>/dev/null || true
timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null || true

YELLOW='rgb(255,255,0)'
CYAN='rgb(0,255,255)'
WHITE='rgb(255,255,255)'

# The title picture is 70 x 14 cells centred on (40, 12): its third row, cells 6 to 13, is "#".
title_shown='(( $(count "$YELLOW" 6 7 13 7) > 200 && $(count "$YELLOW" 0 0 79 3) == 0 && $(count "$WHITE" 0 0 79 23) == 0 ))'
wait_for "the title picture in yellow" 20 "$title_shown"

press space
# "E2E Dock", 8 characters from column 36 at row 24 / 2.3.
wait_for "the level name in cyan" 10 \
    '(( $(count "$CYAN" 36 10 43 11) > 100 && $(count "$CYAN" 0 0 34 23) == 0 && $(count "$YELLOW" 0 0 79 23) == 0 ))'
# The frame's top row and left wall, and the inner wall at column 40.
wait_for "the level's walls in white" 10 \
    '(( $(count "$WHITE" 0 0 79 0) > 500 && $(count "$WHITE" 0 1 0 22) > 200 && $(count "$WHITE" 40 4 40 19) > 100 && $(count "$CYAN" 0 0 79 23) == 0 ))'

press q
wait_for "the title again after Q" 10 "$title_shown"

press q
deadline=$((SECONDS + 10))
while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the game still runs 10s after Q on the title"
fi
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "exit status $status after Q on the title"
echo "ok: Q on the title quits with status 0"

if grep -q "Unable to open level file" "$work/zorvane.log"; then
    fail "the log names a level file it could not open: $(cat "$work/zorvane.log")"
fi
echo "ok: every level file was found"
