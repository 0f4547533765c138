#!/usr/bin/env bash
# `make package`: the Debian package of the build (CPack), checked with lintian.
set -euo pipefail
build=$(realpath "${1:-build}")
here=$(dirname "$(realpath "$0")")
# dpkg-shlibdeps finds the libraries the programs need; lintian checks the package.
KESTREL_EXTRA_PACKAGES="dpkg-dev lintian file" "$here/install-deps.sh"
cd "$build"
rm -f kestrel_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
deb=$(ls kestrel_*.deb)
echo "make package: $build/$deb"
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'
# Errors fail the target; warnings are shown.
lintian --tag-display-limit 0 "$deb" | tee lintian.log
! grep -q '^E:' lintian.log
