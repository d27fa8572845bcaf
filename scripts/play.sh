#!/bin/sh
# Sets up what is missing, builds a release build and starts the game.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$ROOT/build/release" --target quorvanta.bin
exec "$ROOT/build/release/quorvanta.bin" "$@"
