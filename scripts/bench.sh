#!/usr/bin/env bash
# `make bench`: runs every benchmark binary that the build produced and prints its figures.
set -euo pipefail
build=$(realpath "${1:-build}")
found=0
for b in "$build"/bin/bench_*; do
    [ -x "$b" ] || continue
    found=1
    echo "== $(basename "$b")"
    "$b"
done
[ $found -eq 1 ] || echo "make bench: no benchmark is built yet." >&2
