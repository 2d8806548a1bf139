#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time
# (first argument, seconds; default 30) on its seed corpus in tests/fuzz/corpus.
# New inputs go to a scratch folder, so the committed corpora stay small.
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVO_FUZZ=ON -DORVO_TESTS=OFF -DORVO_BENCH=OFF \
    -DORVO_SANITIZE=OFF >/dev/null
for src in tests/fuzz/fuzz_*.cpp; do
    [ -f "$src" ] || continue
    name=$(basename "$src" .cpp)
    cmake --build build-fuzz -j"${JOBS:-2}" --target "$name"
    scratch=build-fuzz/tests/fuzz/corpus-$name
    mkdir -p "$scratch" "tests/fuzz/corpus/$name"
    echo "== $name for ${SECONDS_EACH}s"
    (cd build-fuzz/tests/fuzz && ./"$name" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 "corpus-$name" "../../../tests/fuzz/corpus/$name")
done
