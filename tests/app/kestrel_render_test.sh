#!/usr/bin/env bash
# End-to-end checks of kestrel-render as a user runs it (no display), and of
# kestrel-match --pictures, which uses it.
# usage: kestrel_render_test.sh KESTREL_RENDER KESTREL_MATCH SAMPLE_ENGINE
set -u
render=$1
match=$2
engine=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect_exit() { # CODE ARGS...
    local want=$1; shift
    "$render" "$@" >out.txt 2>err.txt
    local got=$?
    [ "$got" -eq "$want" ] || fail "kestrel-render $* exited $got, expected $want: $(cat err.txt)"
}

# Width and height of a PNG, from its header.
png_size() { # FILE
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
    echo "$((16#$(od -An -tx1 -j16 -N4 "$1" | tr -d ' \n'))) $((16#$(od -An -tx1 -j20 -N4 "$1" | tr -d ' \n')))"
}

"$match" --first "$engine" --second "$engine" --ends 3 >match.txt 2>&1 || fail "no game to draw"
log=$(ls Log/*.ksl | head -n 1)

expect_exit 0 --help
grep -q 'exit status' out.txt || fail "--help does not document the exit status"
expect_exit 2
expect_exit 2 "$log"
expect_exit 2 "$log" -o x.png --end 2
expect_exit 2 "$log" -o x.png --end 11 --shot 0
expect_exit 2 "$log" -o x.png --end 1 --shot x
printf 'not a log\n' >notes.txt
expect_exit 2 notes.txt -o x.png
grep -q 'not a match log' err.txt || fail "no clear message for a file that is not a log"
expect_exit 2 missing.ksl -o x.png
grep -q 'cannot be read' err.txt || fail "no clear message for a missing file"
expect_exit 2 "$log" -o x.png --end 4 --shot 0
grep -q 'no position at end 4' err.txt || fail "no clear message for a cursor beyond the game"
expect_exit 1 "$log" -o "$work/no/such/folder/x.png"
grep -q 'could not be written' err.txt || fail "no clear message for an unwritable picture"

expect_exit 0 "$log" -o game.png
read -r width height <<<"$(png_size game.png)" || fail "game.png is not a PNG"
# Three ends side by side below the score board.
[ "${width:-0}" -ge $((3 * 237)) ] && [ "${height:-0}" -ge 576 ] ||
    fail "game.png is ${width:-?} x ${height:-?}"
expect_exit 0 "$log" -o pos.png --end 2 --shot 5
png_size pos.png >/dev/null || fail "pos.png is not a PNG"

# kestrel-match --pictures: a picture beside each game's log.
rm -rf Log
"$match" --first "$engine" --second "$engine" --ends 1 --games 2 --pictures >match.txt 2>&1 ||
    fail "kestrel-match --pictures failed: $(cat match.txt)"
[ "$(ls Log/*.png 2>/dev/null | wc -l)" = 2 ] || fail "expected two pictures: $(ls Log)"
for log in Log/sample*.ksl; do
    [ -f "${log%.ksl}.png" ] || fail "no picture beside $log"
done

echo "kestrel-render: $failures failure(s)"
[ "$failures" -eq 0 ]
