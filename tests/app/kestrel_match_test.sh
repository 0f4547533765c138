#!/usr/bin/env bash
# End-to-end checks of kestrel-match as a user runs it: argument errors, an engine that
# cannot start, a game of the sample engines and a series with seats exchanged; settings
# out of range, rule decisions, an interrupt at the start, and what an engine leaves behind.
# usage: kestrel_match_test.sh KESTREL_MATCH SAMPLE_ENGINE SCRIPTED_ENGINE
set -u
match=$1
engine=$2
scripted=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A scripted engine (tests/fakes/ScriptedEngine.cpp) named NAME, one rule per argument.
scripted_engine() { # NAME RULE...
    local name=$1; shift
    printf '%s\n' "$@" >"$work/$name.script"
    printf '#!/bin/sh\nexec "%s" "%s" "%s"\n' "$scripted" "$work/$name.script" \
        "$work/$name.record" >"$work/$name"
    chmod +x "$work/$name"
}

# True when process PID is gone (or only its zombie is left for its new parent to reap).
gone() {
    ! kill -0 "$1" 2>/dev/null || grep -q '^[0-9]* (.*) [ZX] ' "/proc/$1/stat" 2>/dev/null
}

# Polls COMMAND until it holds; the limit is only a safety net for a broken build.
wait_for() { # COMMAND...
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 600 ] || return 1
        sleep 0.1
    done
}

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

# Settings out of range: refused on the command line, the default from the settings file.
rm -rf Log
expect_exit 2 --first "$engine" --second "$engine" --random 10.5
expect_exit 2 --first "$engine" --second "$engine" --random 1e39
expect_exit 2 --first "$engine" --second "$engine" --first-time 3000000
printf '[Random]\nRandom=-3\n' >zevev.ini
expect_exit 0 --first "$engine" --second "$engine" --ends 1
grep -q 'random value "-3"' err.txt || fail "no warning for Random=-3: $(cat err.txt)"
[ "$(grep -c 'random value' err.txt)" = 1 ] || fail "the warning was not given once"
log=$(ls Log/*.ksl 2>/dev/null | head -n 1)
[ "$(value "$log" GameInfo Random)" = 0.145000 ] || fail "Random=-3 was not replaced by the default"
rm -rf Log zevev.ini

# A spread given on the command line holds for every game of a series.
printf '[Random]\nRandom=0.3\n' >zevev.ini
expect_exit 0 --first "$engine" --second "$engine" --ends 1 --games 3 --random 0.05
for f in Log/*.ksl; do
    [ "$(value "$f" GameInfo Random)" = 0.050000 ] || fail "$f: Random=$(value "$f" GameInfo Random)"
done
rm -rf Log zevev.ini

# Rule decisions are printed without --verbose: a shot too strong, a seat out of time.
scripted_engine strong 'on ISREADY reply READYOK\r\n' 'on GO reply BESTSHOT 0 -50 0\r\n'
expect_exit 0 --first "$work/strong" --second "$engine" --ends 1
grep -q '^end  1 shot  1: strong (first seat) ILLEGAL SHOT: The shot is too strong.$' out.txt ||
    fail "no illegal shot line: $(cat out.txt)"
scripted_engine silent 'on ISREADY reply READYOK\r\n'
expect_exit 0 --first "$engine" --second "$work/silent" --ends 1 --second-time 1
grep -q '^silent (second seat) ran out of thinking time$' out.txt ||
    fail "no time loss line: $(cat out.txt)"
rm -rf Log

# Nothing an engine started outlives the match.
printf '#!/bin/sh\nsleep 3600 &\necho $! >"%s.part"\nmv "%s.part" "%s"\nexec "%s"\n' \
    "$work/background.pid" "$work/background.pid" "$work/background.pid" "$engine" >spawner
chmod +x spawner
expect_exit 0 --first "$work/spawner" --second "$engine" --ends 1
if [ -s background.pid ]; then
    background=$(cat background.pid)
    wait_for gone "$background" || {
        fail "the engine's background process outlived the match"
        kill -KILL "$background"
    }
else
    fail "the spawning engine did not start its background process"
fi
rm -rf Log

# An interrupt that arrives before the match has begun still ends the run: the signal is made
# pending before kestrel-match starts, so its watcher takes it at once. A slow engine makes a
# game that was not aborted last far longer than the safety net.
scripted_engine slow 'on ISREADY reply READYOK\r\n' 'on GO delay 5000' \
    'on GO reply BESTSHOT 0.05 -2.2 0\r\n'
perl -MPOSIX -e '$SIG{INT} = "DEFAULT"; sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGINT)) or die;
    kill "INT", $$; exec @ARGV or die' "$match" --first "$work/slow" --second "$work/slow" \
    >out.txt 2>err.txt &
run=$!
if wait_for gone "$run"; then
    wait "$run"
    got=$?
    [ "$got" -eq 130 ] || fail "an early interrupt ended with $got, not 130: $(cat err.txt)"
    grep -q 'interrupted' err.txt || fail "no word of the interrupt: $(cat err.txt)"
else
    fail "an interrupt before the match began was lost"
    kill -KILL "$run"
fi
rm -rf Log

# A match whose logs cannot be written is not played.
touch Log
expect_exit 2 --first "$engine" --second "$engine" --ends 1
grep -q 'Log/sample-engine - sample-engine \[.*Not a directory' err.txt ||
    fail "no clear message when Log cannot be made: $(cat err.txt)"
grep -q '^end' out.txt && fail "a game was played without its log"
rm -f Log

echo "kestrel-match: $failures failure(s)"
[ "$failures" -eq 0 ]
