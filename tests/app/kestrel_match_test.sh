#!/usr/bin/env bash
# End-to-end checks of kestrel-match as a user runs it: argument errors, an engine that
# cannot start, a game of the sample engines and a series with seats exchanged.
# usage: kestrel_match_test.sh KESTREL_MATCH SAMPLE_ENGINE
set -u
match=$1
engine=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect_exit() { # CODE ARGS...
    local want=$1; shift
    "$match" "$@" >out.txt 2>err.txt
    local got=$?
    [ "$got" -eq "$want" ] || fail "kestrel-match $* exited $got, expected $want: $(cat err.txt)"
}

expect_exit 2
expect_exit 2 --first "$engine"
expect_exit 2 --first "$engine" --second "$engine" --ends 0
expect_exit 2 --first "$engine" --second "$engine" --ends 11
expect_exit 2 --first "$engine" --second "$engine" --first-time x
expect_exit 2 --first "$engine" --second "$engine" --random -1
expect_exit 2 --first "$engine" --second "$engine" --bogus
expect_exit 0 --help
expect_exit 2 --first "$work/missing" --second "$engine"
grep -q "missing" err.txt || fail "no clear message for a missing engine"
[ ! -e Log ] || fail "a log was written for a match that never started"

# An engine that ends before it answers: the untimed game ends by itself, the engine loses
# and the output says why.
printf '#!/bin/sh\nexit 3\n' > dead.sh
chmod +x dead.sh
expect_exit 0 --first ./dead.sh --second "$engine" --ends 2
grep -q "first seat's engine dead has ended: its process exited with status 3" out.txt ||
    fail "no word of the ended engine: $(cat out.txt)"
grep -q "first seat's engine ended, second seat wins" out.txt || fail "no result: $(cat out.txt)"
grep -q '^LOSE=dead' Log/dead*.ksl || fail "the log does not name the ended engine the loser"
rm -rf Log dead.sh

# One game of one end.
expect_exit 0 --first "$engine" --second "$engine" --ends 1
grep -q '^end  1' out.txt || fail "no end line: $(cat out.txt)"
log=$(ls Log/*.ksl 2>/dev/null | head -n 1)
[ -n "$log" ] || fail "no match log"
grep -q '^ENDSTATE=NORMAL' "$log" || fail "log without a normal end"
grep -q '^\[0015\]' "$log" || fail "log without the last shot"
head -n 1 output_log.txt | grep -q '^First,sample-engine,' || fail "traffic log seat line"
rm -rf Log

# A series of four with seats exchanged: the summary adds up.
expect_exit 0 --first "$engine" --second "$engine" --ends 1 --games 4 --swap
summary=$(ls Log/\!*.ksl 2>/dev/null)
[ -n "$summary" ] || fail "no series summary"
value() { sed -n "/^\[$2\]/,/^\[/p" "$1" | grep "^$3=" | head -n 1 | cut -d= -f2; }
games=$(value "$summary" GameInfo Games)
wins=$(( $(value "$summary" Wins First) + $(value "$summary" Wins Second) + $(value "$summary" Wins Draws) ))
[ "$games" = 4 ] || fail "summary says $games games"
[ "$wins" = 4 ] || fail "wins and draws add up to $wins"
points=$(( $(value "$summary" Score First) + $(value "$summary" Score Second) ))
logged=0
for f in Log/sample*.ksl; do
    totals=$(value "$f" GameOverInfo TOTALSOCORE)
    set -- $totals
    logged=$((logged + $2 + $3))
done
[ "$points" = "$logged" ] || fail "summary points $points, game logs $logged"
[ "$(ls Log/sample*.ksl | wc -l)" = 4 ] || fail "expected four game logs"

echo "kestrel-match: $failures failure(s)"
[ "$failures" -eq 0 ]
