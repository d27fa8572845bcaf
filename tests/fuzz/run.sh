#!/bin/sh
# Builds the map reader fuzzer with clang into BUILD_DIR and runs it for about a minute on a copy of the seed
# corpus. Exits non-zero on any crash, leak, timeout or mismatch.
set -eu
if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
HERE="$(cd "$(dirname "$0")" && pwd)"
BUILD="$1"
CC=clang CXX=clang++ cmake -S "$HERE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target map_reader_fuzzer
CORPUS="$BUILD/corpus"
rm -rf "$CORPUS"
mkdir -p "$CORPUS"
cp "$HERE"/seeds/* "$CORPUS"/
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$BUILD/map_reader_fuzzer" -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -dict="$HERE/map.dict" \
    -artifact_prefix="$BUILD/" "$CORPUS"
