#!/bin/sh
# Installs what the tests need, then builds and runs every test:
#   1. the normal build and its whole test suite (unit, GUI under Xvfb, end-to-end);
#   2. the same suite built with AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. each fuzz target for a short, bounded time.
# Exits non-zero at the first failing stage.
set -eu
cd "$(dirname "$0")/.."
JOBS=${JOBS:-2}

./tools/install-deps.sh --test

echo "== normal build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_TESTS=ON
cmake --build build -j"$JOBS"
(cd build && ctest --output-on-failure -j"$JOBS")

if [ "${ORVO_SKIP_SANITIZE:-0}" != 1 ]; then
    echo "== sanitizer build and tests"
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_SANITIZE=ON -DORVO_TESTS=ON -DORVO_BENCH=OFF
    cmake --build build-asan -j"$JOBS"
    (cd build-asan && ctest --output-on-failure -j"$JOBS")
fi

if [ "${ORVO_SKIP_FUZZ:-0}" != 1 ] && [ -f tests/fuzz/CMakeLists.txt ]; then
    echo "== fuzzing"
    ./tools/fuzz.sh "${ORVO_FUZZ_SECONDS:-30}"
fi
echo "== all tests passed"
