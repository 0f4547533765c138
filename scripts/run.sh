#!/usr/bin/env bash
# `make run`: the viewer when there is a display, else a headless match of the bundled
# sample engines. Runs in play/, where the settings, logs and traffic log are written.
set -euo pipefail
build=$(realpath "${1:-build}")
mkdir -p play
cd play
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/bin/kestrel" ]; then
    # A first run gets settings under which the New Game dialog opens on a game of the
    # person at the screen against the sample engine; later runs keep what was chosen.
    if [ ! -e zevev.ini ]; then
        printf '[Player]\nFirst=Player\n[AI]\nFirst=%s\nSecond=%s\n[NewGame]\nFirstRadio=1\nSecondRadio=0\nLastEnd=9\n' \
            "$build/bin/sample-engine" "$build/bin/sample-engine" > zevev.ini
    fi
    # KESTREL_DEMO_ENGINE=path opens the window on a match of that engine against itself.
    exec "$build/bin/kestrel"
fi
if [ -x "$build/bin/kestrel-match" ] && [ -x "$build/bin/sample-engine" ]; then
    exec "$build/bin/kestrel-match" --first "$build/bin/sample-engine" \
        --second "$build/bin/sample-engine" --ends "${ENDS:-10}"
fi
echo "make run: nothing runnable is built yet (the headless match and the viewer come later)." >&2
exit 1
