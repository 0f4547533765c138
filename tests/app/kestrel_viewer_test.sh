#!/usr/bin/env bash
# The viewer as a user runs it, on Qt's offscreen platform: a demo match of the sample engine
# ended by Ctrl-C or a termination request, also while a message box is open, winds down in
# order — exit 130, both engines gone (killed and reaped), the game's log written up to the
# abort.
# usage: kestrel_viewer_test.sh KESTREL SAMPLE_ENGINE
set -u
viewer=$1
engine=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export QT_QPA_PLATFORM=offscreen

# The last case waits for the end of the first end: the window then waits for the person to
# close the end's message box, and the signal must not wait for that.
for round in ${ROUNDS:-INT:3 TERM:3 TERM:16}; do
    signal=${round%:*}
    shots=${round#*:}
    rm -rf Log output_log.txt
    printf '[System]\nDrawSpeed=0\n' > zevev.ini
    "$viewer" --demo "$engine" > console.txt 2>&1 &
    pid=$!
    # Wait until both engines run and some shots have been played.
    engines=""
    for _ in $(seq 600); do
        engines=$(pgrep -P "$pid" -d ' ' -f "$engine" || true)
        if [ "$(echo "$engines" | wc -w)" = 2 ] && [ "$(grep -c '^>BESTSHOT' console.txt)" -ge "$shots" ]; then
            break
        fi
        sleep 0.1
    done
    [ "$(echo "$engines" | wc -w)" = 2 ] || fail "SIG$signal: the demo match did not start: $(cat console.txt)"
    [ "$(grep -c '^>BESTSHOT' console.txt)" -ge "$shots" ] || fail "SIG$signal: fewer than $shots shots played"
    [ "$shots" -lt 16 ] || sleep 1
    kill -s "$signal" "$pid"
    status=""
    for _ in $(seq 300); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            break
        fi
        sleep 0.1
    done
    if [ -z "$status" ]; then
        fail "SIG$signal: the viewer did not end within 30 s"
        kill -9 "$pid"
        wait "$pid"
    fi
    [ "$status" = 130 ] || fail "SIG$signal: exit status $status, expected 130"
    for e in $engines; do
        kill -0 "$e" 2>/dev/null && fail "SIG$signal: engine $e still runs"
    done
    log=$(ls Log/*.ksl 2>/dev/null | head -n 1)
    [ -n "$log" ] && grep -q '^\[0000\]' "$log" || fail "SIG$signal: no match log with the first shot"
done

# A log to open that is not there: a clear word and status 2, no window.
"$viewer" "$work/missing.ksl" > console.txt 2>&1
status=$?
[ "$status" = 2 ] || fail "kestrel missing.ksl: exit status $status, expected 2"
grep -q 'missing.ksl: not a file that can be opened' console.txt ||
    fail "kestrel missing.ksl: no clear message: $(cat console.txt)"

[ "$failures" = 0 ] && echo "kestrel viewer end-to-end: all passed"
exit $((failures > 0))
