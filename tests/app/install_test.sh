#!/usr/bin/env bash
# Kestrel installed as a user or a package installs it: staged with DESTDIR, then run from the
# stage with nothing of the build folder on its paths. Also the SDK: an engine outside the
# source tree built against the staged physics library with CMake and with pkg-config.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset LD_LIBRARY_PATH DISPLAY WAYLAND_DISPLAY

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
}
prefix="$stage$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
libdir="$prefix/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
engine="$prefix/libexec/kestrel/sample-engine"

# Nothing installed may look into the build folder for its libraries.
for f in "$prefix"/bin/* "$prefix"/libexec/kestrel/* "$libdir"/libStonePhysics.so.1; do
    readelf -d "$f" 2>/dev/null | grep -E 'RPATH|RUNPATH' | grep -qF "$build" &&
        fail "$f looks for libraries in the build folder"
done

mkdir "$work/play"
cd "$work/play"
"$prefix/bin/kestrel-match" --first "$engine" --second "$engine" --ends 1 >match.txt 2>&1 ||
    fail "the staged kestrel-match did not play: $(cat match.txt)"
log=$(ls Log/*.ksl 2>/dev/null | head -n 1)
[ -n "$log" ] || fail "no log from the staged kestrel-match"
# kestrel-render needs the staged pictures (it says so and fails without them).
"$prefix/bin/kestrel-render" "$log" -o game.png >render.txt 2>&1 ||
    fail "the staged kestrel-render could not draw: $(cat render.txt)"
if [ -x "$prefix/bin/kestrel" ]; then
    QT_QPA_PLATFORM=offscreen KESTREL_SCREENSHOT="$work/play/window.png" KESTREL_SCREENSHOT_AFTER=1 \
        timeout 60 "$prefix/bin/kestrel" >viewer.txt 2>&1 || fail "the staged kestrel: $(cat viewer.txt)"
    [ -s window.png ] || fail "the staged kestrel did not show its window"
fi
for page in kestrel-match kestrel-render; do
    [ -s "$prefix/share/man/man1/$page.1.gz" ] || fail "no manual page for $page"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/kestrel.desktop" || fail "kestrel.desktop"
fi

# The SDK with CMake: the sample engine's folder on its own.
cmake -S "$source/engines" -B "$work/engines" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" >"$work/engines.log" 2>&1 &&
    cmake --build "$work/engines" -j 2 --target sample-engine >>"$work/engines.log" 2>&1 ||
    fail "the sample engine did not build against the staged SDK: $(tail -20 "$work/engines.log")"
if [ -x "$work/engines/sample-engine" ]; then
    rm -rf Log
    "$prefix/bin/kestrel-match" --first "$work/engines/sample-engine" --second "$engine" \
        --ends 1 >match.txt 2>&1 || fail "the engine built from the SDK did not play: $(cat match.txt)"
fi

# The SDK with pkg-config.
cat >"$work/probe.cpp" <<'PROBE'
#include <StonePhysics.h>
#include <cstdio>
int main() {
    ShotVector shot{};
    const ShotTarget tee{2.375f, 4.88f, 0, {}};
    if (CreateShot(tee, &shot) != 0 || shot.y == 0.0f)
        return 1;
    std::printf("%.3f %.3f\n", static_cast<double>(shot.x), static_cast<double>(shot.y));
    return 0;
}
PROBE
export PKG_CONFIG_PATH="$libdir/pkgconfig"
if flags=$(pkg-config --cflags --libs stonephysics); then
    # shellcheck disable=SC2086
    g++ -std=c++20 "$work/probe.cpp" -o "$work/probe" $flags 2>"$work/probe.log" ||
        fail "the probe did not build with pkg-config: $(cat "$work/probe.log")"
    LD_LIBRARY_PATH="$(pkg-config --variable=libdir stonephysics)" "$work/probe" >/dev/null ||
        fail "the probe built with pkg-config did not run"
else
    fail "pkg-config does not find stonephysics"
fi

echo "install: $failures failure(s)"
[ "$failures" -eq 0 ]
