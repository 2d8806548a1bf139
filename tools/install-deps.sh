#!/bin/sh
# Installs the Debian packages this project needs to build, run and test.
# Safe to run repeatedly: only missing packages are fetched.
set -eu

BUILD_PKGS="build-essential cmake pkg-config libwxgtk3.2-dev libgdcm-dev libgdcm-tools \
libglew-dev libglu1-mesa-dev libgl1-mesa-dri libgtest-dev libbenchmark-dev libnifti2-dev zlib1g-dev"
# dcm2niix makes the NIfTI files the NIfTI import is checked against.
TEST_PKGS="xvfb xauth openbox xdotool wmctrl imagemagick x11-utils clang libclang-rt-14-dev dcm2niix desktop-file-utils"
# tools/bench.sh: the virtual display for the drawing benchmarks, jq for their JSON,
# VTK's Python modules for the peer rows (import, 3D view).
BENCH_PKGS="xvfb xauth openbox jq python3-vtk9"

want="$BUILD_PKGS"
case "${1:-}" in
--test) want="$want $TEST_PKGS" ;;
--bench) want="$want $BENCH_PKGS" ;;
esac

missing=""
for p in $want; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
