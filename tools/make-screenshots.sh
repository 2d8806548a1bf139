#!/bin/sh
# Refreshes the pictures of the user documentation (docs/images/*.png): builds
# the GUI test program gui_docshots and runs it in its own virtual X server
# with ORVO_DOCSHOTS_DIR pointing at docs/images. The program checks every
# picture before writing it, so a failing run leaves the old ones in place
# (any written before the failure excepted).
# Run from anywhere. BUILD_DIR (default: build) is the build folder; JOBS
# (default: 2) the number of parallel compile jobs.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-2}

./tools/install-deps.sh --test
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_TESTS=ON
cmake --build "$BUILD_DIR" -j"$JOBS" --target gui_docshots

mkdir -p docs/images
ORVO_DOCSHOTS_DIR="$(pwd)/docs/images" ./tools/with-display.sh "$BUILD_DIR/tests/gui_docshots"
ls -l docs/images/*.png
