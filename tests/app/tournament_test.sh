#!/usr/bin/env bash
# Tournaments with kestrel-match as engine authors run them: a round robin of three engines
# two at a time, killed half-way and resumed, a changed schedule refused, an SPRT run that
# stops by itself, and shards run with GNU parallel and merged by the report.
# usage: tournament_test.sh KESTREL_MATCH SAMPLE_ENGINE SCRIPTED_ENGINE
set -u
match=$1
sample=$2
scripted=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# An engine that plays the same draw to the house every time.
printf 'on ISREADY reply READYOK\non GO reply BESTSHOT 0.05 -2.2 0\n' >draw.script
printf '#!/bin/sh\nexec "%s" "%s" "%s"\n' "$scripted" "$work/draw.script" /dev/null >draw-engine
chmod +x draw-engine

engines=(--engine "$sample=a" --engine "$sample=b" --engine "$work/draw-engine=c")
common=(--rounds 2 --ends 1 --send-pause 0)

# The lines of the standings table (rank rows), which the report prints the same way.
table() { sed -n '/^rank/,/^$/p' "$1"; }
games_in() { grep -c '"game"' "$1" 2>/dev/null || echo 0; }

"$match" "${engines[@]}" "${common[@]}" --concurrency 2 --results full.jsonl >full.txt 2>&1 ||
    fail "the round robin failed: $(tail -5 full.txt)"
[ "$(games_in full.jsonl)" = 12 ] || fail "expected 12 results, got $(games_in full.jsonl)"
grep -q 'games; leader' full.txt || fail "no progress line: $(head -5 full.txt)"
[ "$(table full.txt | grep -cE '^[0-9]+ +[abc] ')" = 3 ] || fail "no table of three engines"
grep -q '^cross table' full.txt || fail "no cross table"

# Killed with SIGKILL half-way, then resumed: every game once, and the tables of the file.
"$match" "${engines[@]}" "${common[@]}" --concurrency 2 --results resumed.jsonl >/dev/null 2>&1 &
pid=$!
for _ in $(seq 600); do
    [ "$(games_in resumed.jsonl)" -ge 4 ] && break
    sleep 0.1
done
kill -9 "$pid"
wait "$pid" 2>/dev/null
before=$(games_in resumed.jsonl)
[ "$before" -lt 12 ] || fail "the run ended before it could be killed"
"$match" "${engines[@]}" "${common[@]}" --concurrency 2 --results resumed.jsonl >/dev/null 2>&1 &&
    fail "a second run over a results file without --resume was not refused"
"$match" "${engines[@]}" "${common[@]}" --concurrency 2 --results resumed.jsonl --resume \
    >resumed.txt 2>&1 || fail "the resumed run failed: $(tail -5 resumed.txt)"
[ "$(games_in resumed.jsonl)" = 12 ] || fail "after resuming: $(games_in resumed.jsonl) results"
[ "$(grep -o '"game":[0-9]*' resumed.jsonl | sort -u | wc -l)" = 12 ] ||
    fail "a game was counted twice or lost"
"$match" report resumed.jsonl >report.txt 2>&1 || fail "report failed: $(cat report.txt)"
[ -n "$(table resumed.txt)" ] && [ "$(table resumed.txt)" = "$(table report.txt)" ] ||
    fail "the resumed run's tables differ from the report of its results"

# Another schedule over the same results: refused, the file untouched.
cp resumed.jsonl kept.jsonl
"$match" "${engines[@]}" --rounds 3 --ends 1 --send-pause 0 --results resumed.jsonl --resume \
    >other.txt 2>&1
[ $? = 2 ] || fail "a changed schedule was not refused"
grep -q 'another schedule' other.txt || fail "no clear message: $(cat other.txt)"
cmp -s kept.jsonl resumed.jsonl || fail "the refused run changed the results file"

# SPRT: the sample engine against the draw engine stops by itself with H1.
"$match" --engine "$sample=sample" --engine "$work/draw-engine=draw" --ends 1 --rounds 200 \
    --send-pause 0 --concurrency 2 --sprt elo0=0 elo1=50 alpha=0.05 beta=0.05 \
    --results sprt.jsonl >sprt.txt 2>&1 || fail "the SPRT run failed: $(tail -5 sprt.txt)"
grep -q 'SPRT stopped the run: H1 accepted' sprt.txt || fail "SPRT: $(tail -15 sprt.txt)"
[ "$(games_in sprt.jsonl)" -lt 400 ] || fail "the SPRT run did not stop early"

# An engine that crashes at its second GO, and one that cannot run: each game is charged to it
# and the run goes on.
printf 'on ISREADY reply READYOK\non GO#2 exit 11\non GO reply BESTSHOT 0.05 -2.2 0\n' >crash.script
printf '#!/bin/sh\nexec "%s" "%s" /dev/null\n' "$scripted" "$work/crash.script" >crash-engine
chmod +x crash-engine
"$match" --engine "$sample=sample" --engine "$work/crash-engine=crash" --rounds 2 --ends 2 \
    --send-pause 0 --results crash.jsonl >crash.txt 2>&1 || fail "the crash run failed: $(tail -5 crash.txt)"
[ "$(games_in crash.jsonl)" = 4 ] || fail "crash: $(games_in crash.jsonl) results"
[ "$(grep -c '"loss":"engine ended"' crash.jsonl)" = 4 ] || fail "crash: $(cat crash.jsonl)"
"$match" --engine "$sample=sample" --engine "$work/missing=missing" --results none.jsonl \
    >missing.txt 2>&1
[ $? = 2 ] || fail "a missing engine was not refused before the run"
grep -q 'missing .*cannot be run' missing.txt || fail "no clear word: $(cat missing.txt)"
[ ! -s none.jsonl ] || fail "a refused run wrote results"

# Three shards with GNU parallel, merged: every game of the schedule exactly once.
if command -v parallel >/dev/null; then
    parallel --will-cite "$match" "${engines[@]}" "${common[@]}" --shard {}/3 \
        --results shard{}.jsonl '>' shard{}.txt '2>&1' ::: 1 2 3 || fail "a shard failed"
    "$match" report shard1.jsonl shard2.jsonl shard3.jsonl >merged.txt 2>&1 ||
        fail "the merged report failed: $(cat merged.txt)"
    grep -q '^12 games from 3 file' merged.txt || fail "merged: $(head -2 merged.txt)"
    [ "$(cat shard*.jsonl | grep -o '"game":[0-9]*' | sort -u | wc -l)" = 12 ] ||
        fail "the shards do not cover the schedule once"
    cat shard3.jsonl shard1.jsonl shard2.jsonl >together.jsonl
    "$match" report together.jsonl >together.txt 2>&1
    [ "$(table merged.txt)" = "$(table together.txt)" ] ||
        fail "the merged report differs from the report of the same games in one file"
else
    fail "GNU parallel is not installed"
fi

echo "tournament: $failures failure(s)"
[ "$failures" -eq 0 ]
