#!/bin/sh
# Installs any missing Debian packages, builds the program and starts it from
# the project folder, where it finds shaders/ and media/.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_TESTS=OFF -DORVO_BENCH=OFF
cmake --build build -j"${JOBS:-2}" --target orvo
exec ./build/orvo
