#!/usr/bin/env bash
# `make fuzz`: builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and fuzzes each for FUZZ_SECONDS (default 60).
# Each starts from a copy of its seed corpus in tests/fuzz/corpus; what it adds stays in
# build-fuzz/fuzz-run/ until a person copies an input worth keeping into the seeds.
# FUZZ_TARGETS picks some of the targets (default: all). Exits non-zero when a target
# crashes, hangs, leaks or breaks an invariant, naming the input that does it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build-fuzz}
read -r -a targets <<<"${FUZZ_TARGETS:-protocol ini_file client_handler match_log server_link}"

# libFuzzer's runtime is only recommended by clang, and install-deps installs no recommends.
KESTREL_EXTRA_PACKAGES="clang libclang-rt-dev" scripts/install-deps.sh

# Everything is instrumented, not only the fuzz targets: coverage guides the fuzzer through
# the logic and the physics library, and the sanitizers watch them. Any undefined behaviour
# stops the run, so that it is kept as a crash.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTREL_FUZZ=ON -DKESTREL_WERROR=OFF -DKESTREL_BENCH=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

run=$(realpath "$build")/fuzz-run
rm -rf "$run"
mkdir -p "$run/tmp"
# The client handler's logs go below the temporary directory.
export TMPDIR="$run/tmp"

failed=0
for name in "${targets[@]}"; do
    corpus="$run/corpus/$name"
    artifacts="$run/artifacts/$name"
    log="$run/$name.log"
    mkdir -p "$corpus" "$artifacts"
    cp tests/fuzz/corpus/"$name"/* "$corpus"/
    seeds=$(ls "$corpus" | wc -l)
    echo "== fuzz_$name: $seconds s from $seeds seeds"
    status=0
    "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "   ${runs:-?} executions; corpus $seeds -> $(ls "$corpus" | wc -l) inputs ($corpus)"
    found=$(find "$artifacts" -type f | sort)
    if [ "$status" -ne 0 ] || [ -n "$found" ]; then
        failed=1
        echo "   FAILED (exit status $status); the report is in $log:"
        grep -E '^(==[0-9]+==ERROR|SUMMARY|invariant broken|.*runtime error)' "$log" | head -n 5 |
            sed 's/^/   /' || true
        for input in $found; do
            echo "   reproduce: $build/bin/fuzz_$name $input"
        done
    else
        echo "   no crash"
    fi
done
exit $failed
