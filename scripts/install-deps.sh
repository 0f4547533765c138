#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need.
# Idempotent: asks apt only for what is missing, and refreshes the package lists
# only when something has to be installed.
set -euo pipefail

packages=(
    g++ cmake make
    libgtest-dev libbenchmark-dev
    qt6-base-dev fonts-ipafont-gothic
    pkgconf desktop-file-utils nlohmann-json3-dev parallel
    libsqlite3-dev libsodium-dev
)
packages+=(${KESTREL_EXTRA_PACKAGES:-})

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
