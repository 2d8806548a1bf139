#!/bin/sh
# Installs any missing Debian packages, builds the program and starts it,
# handing on its arguments (orvo [PATH], see orvo --help). The program finds
# its shaders and pictures beside the executable, so it runs in the folder
# this script was started from, and a relative PATH is taken from there.
set -eu
start=$(pwd)
cd "$(dirname "$0")/.."
project=$(pwd)
./tools/install-deps.sh
# A build folder that exists keeps its settings (the tests stay configured).
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_TESTS=OFF -DORVO_BENCH=OFF
fi
cmake --build build -j"${JOBS:-2}" --target orvo
cd "$start"
exec "$project/build/orvo" "$@"
