#!/usr/bin/env bash
# `make screenshot`: the viewer on a virtual X display in the middle of a demo match of the
# sample engine against itself. The window saves a picture of itself and closes; the
# picture lands in $SCREENSHOT (default: <build>/screenshot.png).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
out=$(realpath -m "${SCREENSHOT:-$build/screenshot.png}")
after=${SCREENSHOT_AFTER:-40}

# The virtual display is needed for this target only.
KESTREL_EXTRA_PACKAGES="xvfb xauth" "$here/install-deps.sh"

play="$build/screenshot-play"
rm -rf "$play"
mkdir -p "$play"
cd "$play"
# Five times the standard speed: several ends are played before the picture is taken.
printf '[System]\nDrawSpeed=5\n' > zevev.ini
rm -f "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    env KESTREL_SCREENSHOT="$out" KESTREL_SCREENSHOT_AFTER="$after" \
    "$build/bin/kestrel" --demo "$build/bin/sample-engine" > console.txt
[ -s "$out" ] || { echo "make screenshot: no picture was written" >&2; exit 1; }
echo "make screenshot: $out"
