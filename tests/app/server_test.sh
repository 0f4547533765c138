#!/usr/bin/env bash
# kestrel-server and kestrel-client as users run them: accounts made and listed, two clients
# with the sample engine paired into a full game, the log readable by the replay's reader,
# a refused login, a client killed mid-game, and SIGTERM ending everything cleanly. No
# password may show anywhere.
#
#   server_test.sh KESTREL_SERVER KESTREL_CLIENT SAMPLE_ENGINE KESTREL_RENDER
set -euo pipefail

server=$1
client=$2
engine=$3
render=$4

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    for f in *.out; do [ -f "$f" ] && { echo "--- $f" >&2; tail -20 "$f" >&2; }; done
    exit 1
}

# Waits until FILE holds a line matching PATTERN; the deadline is only a safety net.
wait_for() {
    local file=$1 pattern=$2
    for _ in $(seq 1 6000); do
        grep -E -q -- "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "\"$pattern\" never appeared in $file"
}

# --- accounts ---
KESTREL_PASSWORD=pass1 "$server" --db accounts.db account add alice Alice >/dev/null
KESTREL_PASSWORD=pass2 "$server" --db accounts.db account add bob1 Bob >/dev/null
KESTREL_PASSWORD=pass3 "$server" --db accounts.db account add carol Carol >/dev/null
if KESTREL_PASSWORD=pass9 "$server" --db accounts.db account add alice Again 2>/dev/null; then
    fail "a taken ID was added again"
fi
"$server" --db accounts.db account list >accounts.out
grep -q '^alice *Alice' accounts.out || fail "alice is not listed"
grep -q 'argon2' accounts.out && fail "the list shows a password hash"

start_server() {
    "$server" --db accounts.db --port 0 --ends "$1" >server.out 2>&1 &
    server_pid=$!
    pids+=("$server_pid")
    wait_for server.out "listening on port"
    port=$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' server.out)
}

start_client() { # NAME ID PASSWORD [OPTION...]
    KESTREL_PASSWORD=$3 "$client" --server "127.0.0.1:$port" --id "$2" --name "$1" \
        --engine "$engine" "${@:4}" >"$2.out" 2>&1 &
    pids+=("$!")
    last_client=$!
}

# --- a full game between two clients ---
start_server 10
start_client Alice alice pass1
alice_pid=$last_client
printf 'pass2\n' >bob.password
"$client" --server "127.0.0.1:$port" --id bob1 --name Bob --engine "$engine" \
    --password-file bob.password >bob1.out 2>&1 &
bob_pid=$!
pids+=("$bob_pid")
wait_for server.out "game 1 ended"
# Whoever logged in first sits first.
grep -E -q "game 1 ended: (alice|bob1) [0-9]+ - [0-9]+ (alice|bob1), normal" server.out ||
    fail "game 1 did not end normally"
wait_for alice.out "^game 1: (Alice|Bob) [0-9]+ - [0-9]+ (Alice|Bob), (WIN|LOSE|DRAW)$"
wait_for bob1.out "^game 1: (Alice|Bob) [0-9]+ - [0-9]+ (Alice|Bob), (WIN|LOSE|DRAW)$"

# They are paired again at once; SIGTERM ends that game as an aborted one.
wait_for server.out "game 2 started"
kill -TERM "$server_pid"
wait "$server_pid" || fail "the server did not exit 0 on SIGTERM"
wait "$alice_pid" || fail "alice's client did not exit 0 when the server went"
wait "$bob_pid" || fail "bob's client did not exit 0 when the server went"
"$server" --db accounts.db games >games.out
grep -E -q '^1 (alice bob1|bob1 alice) [0-9]+-[0-9]+ normal ' games.out ||
    fail "game 1 is not recorded"
grep -E -q '^2 (alice bob1|bob1 alice) [0-9]+-[0-9]+ aborted ' games.out ||
    fail "game 2 is not recorded as aborted"

# The finished game's log is read by the replay's reader; the aborted one's is there too.
normal_log=$(sed -n 's/^1 .* normal .* \(Log\/.*\.ksl\)$/\1/p' games.out)
"$render" "$normal_log" -o "$work/picture.png" >/dev/null || fail "cannot read $normal_log"
aborted_log=$(sed -n 's/^2 .* aborted .* \(Log\/.*\.ksl\)$/\1/p' games.out)
grep -q '^\[GameInfo\]' "$aborted_log" || fail "the aborted game's log is missing"

# --- a refused login, and a client killed mid-game ---
start_server 10
KESTREL_PASSWORD=wrong9 "$client" --server "127.0.0.1:$port" --id alice --name Alice \
    --engine "$engine" >refused.out 2>&1 && rc=0 || rc=$?
[ "$rc" = 5 ] || fail "a wrong password gave exit code $rc, not 5"
grep -q "login refused" refused.out || fail "the refusal was not shown"

start_client Alice alice pass1 --verbose
alice_pid=$last_client
start_client Carol carol pass3
carol_pid=$last_client
wait_for server.out "game [0-9]+ started: (alice vs carol|carol vs alice)"
# Once a shot has been played the game has begun, and leaving it loses it.
wait_for alice.out "^RUNSHOT "
kill -KILL "$carol_pid"
wait_for server.out "ended: .*, disconnect, carol lost"
wait_for alice.out "(Alice|Carol) [0-9]+ - [0-9]+ (Alice|Carol), WIN$"
kill -INT "$server_pid"
wait "$server_pid" || fail "the server did not exit 0 on SIGINT"
wait "$alice_pid" || fail "alice's client did not exit 0 when the server went"

# --- no password anywhere ---
if grep -r -a -q -e pass1 -e pass2 -e pass3 -e wrong9 --exclude=bob.password . ; then
    fail "a password shows in: $(grep -r -a -l -e pass1 -e pass2 -e pass3 -e wrong9 --exclude=bob.password .)"
fi
echo "server_test: ok"
