#!/usr/bin/env bash
# `make stress`: the window tests and the match tests, each run STRESS_RUNS times in a row
# (20 by default) while two busy loops load both cores. A test that waits for a guessed time
# instead of for its condition fails here. Bounded: STRESS_MINUTES (90) for the whole run.
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${STRESS_RUNS:-20}
minutes=${STRESS_MINUTES:-90}
pattern=${STRESS_TESTS:-'Match|Series|ThinkingTime|Referee|RecordedGame|EngineEnded|OutOfTurn|PlayerChannel|ChildProcess|TrafficLog|CommandEntry|kestrel_window_tests|end_to_end'}

busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap stop_busy EXIT
for _ in 1 2; do
    (while :; do :; done) &
    busy+=($!)
done

echo "stress: '$pattern' x$runs beside two busy loops (at most $minutes min)"
started=$(date +%s)
timeout --foreground "${minutes}m" \
    ctest --test-dir "$build" -R "$pattern" --repeat "until-fail:$runs" -j 2 --output-on-failure
echo "stress: passed in $(( $(date +%s) - started )) s"
