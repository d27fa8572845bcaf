#!/bin/sh
# Installs the Debian packages the build and the tests need, but only those that are missing.
set -eu

PACKAGES="cmake g++ ninja-build pkg-config libsdl2-dev libsdl2-image-dev libgtest-dev libbenchmark-dev \
xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0 clang libclang-rt-14-dev"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "setup: all required packages are installed"
    exit 0
fi

echo "setup: installing missing Debian packages:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
echo "setup: done"
