#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shipped WAV files are exactly what the synthesizer makes: an edit of the generator must
# come with the remade files (scripts/make-sounds).
set -euo pipefail
synth=$1
assets=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$synth" "$out" >/dev/null
status=0
for file in music/title.wav music/ingame.wav sounds/step.wav sounds/door.wav sounds/caught.wav; do
    if ! cmp -s "$out/$file" "$assets/$file"; then
        echo "assets/$file differs from what tools/synth makes; run scripts/make-sounds"
        status=1
    fi
done
exit $status
