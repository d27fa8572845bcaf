#!/bin/sh
# Sets up what is missing, then builds and runs every test:
#  1. the headless core with AddressSanitizer and UndefinedBehaviorSanitizer,
#  2. the fuzzers of the map, demo script and settings readers for a bounded time (when they exist),
#  3. the release build with all tests; the window tests run under Xvfb.
# Any failed test or sanitizer report fails the run.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
"$ROOT/scripts/setup.sh"

echo "== sanitizer build (address, undefined) =="
cmake -S "$ROOT" -B "$ROOT/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_CORE_ONLY=ON
cmake --build "$ROOT/build/asan" -j "$JOBS"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest --test-dir "$ROOT/build/asan" -j "$JOBS" --output-on-failure --timeout 300

if [ -f "$ROOT/tests/fuzz/CMakeLists.txt" ]; then
    echo "== fuzzers: map reader, demo script reader, settings reader =="
    "$ROOT/tests/fuzz/run.sh" "$ROOT/build/fuzz"
fi

echo "== release build and all tests =="
cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$ROOT/build/release" -j "$JOBS"
xvfb-run -a -s "-screen 0 1600x1200x24" \
    ctest --test-dir "$ROOT/build/release" -j "$JOBS" --output-on-failure --timeout 300
