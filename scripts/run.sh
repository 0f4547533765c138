#!/usr/bin/env bash
# `make run`: the viewer when there is a display, else a headless match of the bundled
# sample engines. Runs in play/, where the settings, logs and traffic log are written.
set -euo pipefail
build=$(realpath "${1:-build}")
mkdir -p play
cd play
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/bin/kestrel" ]; then
    # The window opens on a match of the sample engine against itself, so there is
    # something to watch at once; KESTREL_DEMO_ENGINE= (empty) opens it idle.
    export KESTREL_DEMO_ENGINE="${KESTREL_DEMO_ENGINE-$build/bin/sample-engine}"
    exec "$build/bin/kestrel"
fi
if [ -x "$build/bin/kestrel-match" ] && [ -x "$build/bin/sample-engine" ]; then
    exec "$build/bin/kestrel-match" --first "$build/bin/sample-engine" \
        --second "$build/bin/sample-engine" --ends "${ENDS:-10}"
fi
echo "make run: nothing runnable is built yet (the headless match and the viewer come later)." >&2
exit 1
