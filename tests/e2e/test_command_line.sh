#!/bin/sh
# The program as a user starts it: from any folder, with a PATH on the command
# line (a folder of DICOM slices, a DICOM file, a data set, a relative path, a
# path that cannot be read), with --help, and from an installed tree
# (cmake --install into a scratch prefix). A program that cannot find its
# shaders and pictures says where it looked. Checks the windows and boxes
# that appear and, through screen grabs, that the views show a volume.
# Arguments: the orvo executable, the build folder. Runs from the project root
# inside tools/with-display.sh.
set -u
ORVO=$1
BUILD=$2
. "$(dirname "$0")/e2eSupport.sh"
MAIN='^Volume Rendering$'
DICOM_ERROR='^Error reading DICOM file$'
STARTING='^Starting ORVO$'
VOLUME_SPREAD=15  # grey standard deviation inside a view showing a volume (40 to 65); an empty view is 0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/elsewhere" "$scratch/made"
data=$(shared_data)
if [ -z "$data" ] && [ "${ORVO_REQUIRE_DATA:-0}" = 1 ]; then
    fail "real test data required but not found (ORVO_TEST_DATA)"
fi

# A data set made by hand: 8 x 8 x 4 voxels of 8 bits and its control volume.
printf 'PatientName:Hand\nDim:8 8 4\nSpace:1 1 2\nBitsAllocated:8\nBitsStored:8\nHighBit:7\nBufferLength:256\nDataType:0\nNoiseThreshold:0\n' \
    >"$scratch/made/cube.dat"
head -c 256 /dev/urandom >"$scratch/made/cube.raw"
head -c 1024 /dev/zero >"$scratch/made/cube.ctr"

# start_in FOLDER EXECUTABLE [ARGUMENT...]: starts the program from FOLDER.
start_in() {
    folder=$1
    shift
    (cd "$folder" && exec "$@") >"$E2E_LOG/stdout" 2>"$E2E_LOG/stderr" &
    ORVO_PID=$!
}

# close_main WHAT: closes the main window with its close box; the program
# must end with status 1 and a clean standard error.
close_main() {
    wmctrl -i -c "$win"
    wait_exit
    [ "$ORVO_STATUS" = 1 ] || fail "$1: exit status $ORVO_STATUS after closing, expected 1"
    expect_clean_stderr "$1"
}

# expect_views_show WHAT: the four views are on screen and each shows
# something (not a uniform panel).
expect_views_show() {
    wait_idle
    regions=$(child_regions "$win")
    [ "$(echo "$regions" | grep -c .)" -ge 4 ] || fail "$1: no views on screen"
    wait_settled "$scratch/shot.ppm"
    for spread in $(region_spreads "$scratch/shot.ppm" $(echo "$regions" | sort -t x -k1,1nr | head -n 4)); do
        above "$spread" "$VOLUME_SPREAD" || fail "$1: a view shows nothing (grey spread $spread)"
    done
    echo "ok - $1: the views show the volume"
}

# expect_no_views WHAT: no view canvas exists (nothing was imported).
expect_no_views() {
    [ -z "$(child_regions "$win" | head -n 1)" ] || fail "$1: views appeared"
}

# --- --help (without a display) and refused command lines ----------------------

out=$(DISPLAY= "$ORVO" --help) || fail "orvo --help: exit status $?"
echo "$out" | grep -q '^Usage: orvo \[PATH\]' || fail "orvo --help printed no usage: $out"
DISPLAY= "$ORVO" -h | grep -q '^Usage: orvo \[PATH\]' || fail "orvo -h printed no usage"
echo "ok - orvo --help and -h print the usage and exit 0, without a display"

"$ORVO" --no-such-option >/dev/null 2>"$scratch/err"
status=$?
[ "$status" = 2 ] || fail "an unknown option: exit status $status, expected 2"
grep -q 'unknown option --no-such-option' "$scratch/err" || fail "an unknown option is not named: $(cat "$scratch/err")"
"$ORVO" "$scratch/made" "$scratch/elsewhere" >/dev/null 2>&1
status=$?
[ "$status" = 2 ] || fail "two paths: exit status $status, expected 2"
echo "ok - an unknown option or two paths end with status 2 and the usage, before any window"

# --- Start from another folder -----------------------------------------------

start_in "$scratch/elsewhere" "$ORVO"
win=$(wait_window "$MAIN") || exit 1
wait_idle
for id in $(xdotool search --onlyvisible --pid "$ORVO_PID" 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null)
    case "$name" in
        "Volume Rendering" | orvo | "") ;;
        *) fail "started from another folder: a window \"$name\" opened (missing pictures?)" ;;
    esac
done
expect_no_views "started without a path"
echo "ok - started from another folder, the window opens with no box"
close_main "started from another folder"

# --- orvo PATH -----------------------------------------------------------------

# open_at_start WHAT FOLDER PATH: starts the program from FOLDER with PATH and
# expects the views to show a volume, with no box.
open_at_start() {
    start_in "$2" "$ORVO" "$3"
    win=$(wait_window "$MAIN") || exit 1
    expect_views_show "$1"
    xdotool search --onlyvisible --name "$DICOM_ERROR|Opening ORVO data|Reading DICOM directory" >/dev/null 2>&1 &&
        fail "$1: a box appeared"
    close_main "$1"
}

open_at_start "a data set" "$scratch/elsewhere" "$scratch/made/cube.dat"
open_at_start "a data set named relative to the start folder" "$scratch" "made/cube.dat"
if [ -n "$data" ]; then
    open_at_start "a folder of DICOM slices" "$scratch/elsewhere" "$data/sagittal-t1-mprage"
    open_at_start "a multi-frame DICOM file" "$scratch/elsewhere" "$data/sagittal-epi-enhanced.dcm"
else
    echo "skip - real MR data not found: the DICOM folder and file are not opened"
fi

# A path that cannot be read: the file import's box, and the window stays.
start_in "$scratch/elsewhere" "$ORVO" "$scratch/no-such-file"
win=$(wait_window "$MAIN") || exit 1
box=$(wait_window "$DICOM_ERROR") || exit 1
echo "ok - a path that cannot be read: the box \"Error reading DICOM file\" appears"
focus "$box"
xdotool key Return
wait_gone "$DICOM_ERROR"
wait_idle
expect_alive "the box of a path that cannot be read"
expect_no_views "a path that cannot be read"
echo "ok - the window stays open, without a volume"
close_main "a path that cannot be read"

# --- The installed tree --------------------------------------------------------

prefix="$scratch/prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$scratch/install.log" 2>&1 || fail "cmake --install: $(tail -n 5 "$scratch/install.log")"
for f in bin/orvo share/orvo/shaders/fragmentShader3D.glsl share/orvo/shaders/fragmentShaderPlain.glsl \
    share/orvo/shaders/glslDefs.h share/orvo/media/maximize.bmp share/orvo/media/zoom_in.bmp \
    share/applications/orvo.desktop share/icons/hicolor/scalable/apps/orvo.svg \
    share/icons/hicolor/256x256/apps/orvo.png; do
    [ -f "$prefix/$f" ] || fail "the installed tree lacks $f"
done
desktop="$prefix/share/applications/orvo.desktop"
grep -qx "Exec=\"$prefix/bin/orvo\" %f" "$desktop" || fail "the desktop entry does not start $prefix/bin/orvo: $(grep Exec "$desktop")"
grep -qx "Icon=$prefix/share/icons/hicolor/scalable/apps/orvo.svg" "$desktop" || fail "the desktop entry names no installed icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
fi
echo "ok - cmake --install puts the program, its data, a desktop entry and an icon under the prefix"

# Run from the root folder, far from the build and the project.
start_in / "$prefix/bin/orvo" "$scratch/made/cube.dat"
win=$(wait_window "$MAIN") || exit 1
expect_views_show "the installed program started from /"
close_main "the installed program"

# Without its data folder: one box naming where it looked, then the end.
mkdir -p "$scratch/lonely"
cp "$prefix/bin/orvo" "$scratch/lonely/orvo"
start_in "$scratch/elsewhere" "$scratch/lonely/orvo"
box=$(wait_window "$STARTING") || exit 1
echo "ok - without its data folder, the box \"Starting ORVO\" appears"
xdotool search --onlyvisible --name "$MAIN" >/dev/null 2>&1 && fail "the main window opened without the data folder"
focus "$box"
xdotool key Return
wait_exit
[ "$ORVO_STATUS" != 0 ] || fail "without its data folder the program ended with status 0"
expect_clean_stderr "without its data folder"
echo "ok - then the program ends (status $ORVO_STATUS)"
exit 0
