#!/usr/bin/env bash
# `make sanitize`: the tests under sanitizers, each lane in a build folder of its own.
#   asan       AddressSanitizer + UndefinedBehaviorSanitizer, the whole tree with the window
#   asan-core  the same without Qt: the logic, the physics, the engines (what CI runs)
#   tsan       ThreadSanitizer, without Qt (Qt itself is not built with it)
# With no argument: asan, then tsan.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
lanes=("$@")
[ ${#lanes[@]} -gt 0 ] || lanes=(asan tsan)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0}

for lane in "${lanes[@]}"; do
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTREL_WERROR=ON -DKESTREL_BENCH=OFF)
    case "$lane" in
        asan) flags+=(-DKESTREL_SANITIZE=address,undefined) ;;
        asan-core) flags+=(-DKESTREL_SANITIZE=address,undefined -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON) ;;
        tsan) flags+=(-DKESTREL_SANITIZE=thread -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON) ;;
        *) echo "sanitize: unknown lane '$lane' (asan, asan-core, tsan)" >&2; exit 2 ;;
    esac
    build="build-$lane"
    echo "== sanitize: $lane in $build"
    cmake -S . -B "$build" "${flags[@]}" >/dev/null
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
done
