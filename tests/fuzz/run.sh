#!/bin/sh
# Builds the fuzzers with clang into BUILD_DIR and runs each for a bounded time on a copy of its seed corpus: the
# map reader for about a minute with inputs large enough for every seed, the demo script reader and the settings
# reader for 25 seconds each. Exits non-zero on any crash, leak, timeout or broken property.
set -eu
if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
HERE="$(cd "$(dirname "$0")" && pwd)"
BUILD="$1"
CC=clang CXX=clang++ cmake -S "$HERE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target map_reader_fuzzer demo_script_fuzzer settings_fuzzer

# fuzz NAME SEEDS SECONDS MAX_LEN [extra libFuzzer options]
fuzz() {
    name="$1"
    seeds="$2"
    seconds="$3"
    maxlen="$4"
    shift 4
    corpus="$BUILD/corpus-$name"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp "$seeds"/* "$corpus"/
    echo "== fuzzing $name for $seconds s (inputs up to $maxlen bytes) =="
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        "$BUILD/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" \
        -print_final_stats=1 -artifact_prefix="$BUILD/$name-" "$@" "$corpus"
}

# Whole current maps reach the item, wire and consistency sections only when no seed is cut.
largest=0
for seed in "$HERE"/seeds/*; do
    size=$(wc -c < "$seed")
    if [ "$size" -gt "$largest" ]; then largest=$size; fi
done
fuzz map_reader_fuzzer "$HERE/seeds" 60 $((largest + 65536)) -dict="$HERE/map.dict"
fuzz demo_script_fuzzer "$HERE/demo-seeds" 25 8192
fuzz settings_fuzzer "$HERE/settings-seeds" 25 4096
