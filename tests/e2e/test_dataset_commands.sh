#!/bin/sh
# The data-set commands driven as a user drives them: File > Open ORVO data
# from the keyboard and Save As... (Ctrl+Shift+S), the question box, the
# toolkit's own file choosers with a typed path. Checks what lands on disk,
# which boxes appear, and that the program goes on.
# Arguments: the orvo executable, the build folder. Runs from the project root
# inside tools/with-display.sh.
set -u
ORVO=$1
. "$(dirname "$0")/e2eSupport.sh"
MAIN='^Volume Rendering$'
QUESTION='^Saving data$'
SAVE_CHOOSER='^Save Volume RAW data to directory \(\*\.raw, \*\.ctr, \*\.grd \*\.tf\)$'
OPEN_CHOOSER='^Open ORVO data \(\*\.dat files\)$'
OPEN_ERROR='^Opening ORVO data$'
WARNING_BOX='^Reading DICOM directory$'
FOLDER_CHOOSER='^Open Directory \(containing \*\.dcm files\)$'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
data=$(shared_data)
if [ -z "$data" ] && [ "${ORVO_REQUIRE_DATA:-0}" = 1 ]; then
    fail "real test data required but not found (ORVO_TEST_DATA)"
fi

# A data set made by hand: 8 x 8 x 4 voxels of 8 bits and its control volume.
mkdir -p "$scratch/made" "$scratch/saved" "$scratch/broken"
printf 'PatientName:Hand\nDim:8 8 4\nSpace:1 1 2\nBitsAllocated:8\nBitsStored:8\nHighBit:7\nBufferLength:256\nDataType:0\nNoiseThreshold:3\n' \
    >"$scratch/made/cube.dat"
head -c 256 /dev/urandom >"$scratch/made/cube.raw"
head -c 1024 /dev/zero >"$scratch/made/cube.ctr"
# The same without its volume file.
cp "$scratch/made/cube.dat" "$scratch/made/cube.ctr" "$scratch/broken/"
mv "$scratch/broken/cube.dat" "$scratch/broken/lost.dat"
mv "$scratch/broken/cube.ctr" "$scratch/broken/lost.ctr"

# no_box_appears TITLE-REGEX WHAT: gives a box that must not come the time to show.
no_box_appears() {
    tries=20
    while [ "$tries" -gt 0 ]; do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && fail "$2: a box \"$1\" appeared"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# open_data_set PATH: File > Open ORVO data (the menu's first item), PATH typed
# in the chooser.
open_data_set() {
    wait_idle
    focus "$win"
    xdotool key F10
    sleep 0.5
    xdotool key Down
    sleep 0.2
    xdotool key Return
    chooser=$(wait_window "$OPEN_CHOOSER") || exit 1
    focus "$chooser"
    type_path_in_chooser "$1"
    wait_gone "$OPEN_CHOOSER"
}

# save_data_set BASE: Save As..., OK to the question, BASE typed in the chooser.
save_data_set() {
    wait_idle
    focus "$win"
    xdotool key ctrl+shift+s
    box=$(wait_window "$QUESTION") || exit 1
    focus "$box"
    xdotool key Return
    wait_gone "$QUESTION"
    chooser=$(wait_window "$SAVE_CHOOSER") || exit 1
    focus "$chooser"
    sleep 0.3
    # The name field has the focus; a full path there names the file.
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
    sleep 0.3
    xdotool key Return
    wait_gone "$SAVE_CHOOSER"
}

# wait_file PATH: waits until PATH exists.
wait_file() {
    tries=$((E2E_TIMEOUT * 10))
    while [ ! -f "$1" ]; do
        [ "$tries" -gt 0 ] || fail "no file $1 within $E2E_TIMEOUT s"
        kill -0 "$ORVO_PID" 2>/dev/null || fail "the program ended while $1 was awaited"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# wait_idle: waits until the program has used no processor time for half a
# second. Keys typed while it is still busy with a command (an import, say)
# can be lost, so every keyboard step starts from an idle program.
wait_idle() {
    tries=$((E2E_TIMEOUT * 4))
    last=-1
    calm=0
    while [ "$calm" -lt 2 ]; do
        kill -0 "$ORVO_PID" 2>/dev/null || fail "the program ended while it was awaited"
        [ "$tries" -gt 0 ] || fail "the program stayed busy for $E2E_TIMEOUT s"
        ticks=$(awk '{ print $14 + $15 }' "/proc/$ORVO_PID/stat")
        if [ "$ticks" = "$last" ]; then calm=$((calm + 1)); else calm=0; fi
        last=$ticks
        sleep 0.25
        tries=$((tries - 1))
    done
}

size_of() { wc -c <"$1" | tr -d ' '; }
header_value() { sed -n "s/^$2://p" "$1" | tr -d '\r'; }

start_orvo "$ORVO"
win=$(wait_window "$MAIN") || exit 1

# 1. A hand-made data set opens in a window that has no volume yet.
open_data_set "$scratch/made/cube.dat"
no_box_appears "$OPEN_ERROR" "opening a hand-made data set"
expect_alive "opening a hand-made data set"
echo "ok - a data set opens without any import before"

# 2. With the real series: import it, so the save below writes a 16-bit volume.
if [ -n "$data" ]; then
    wait_idle
    focus "$win"
    xdotool key ctrl+d
    box=$(wait_window "$WARNING_BOX") || exit 1
    focus "$box"
    xdotool key Return
    wait_gone "$WARNING_BOX"
    chooser=$(wait_window "$FOLDER_CHOOSER") || exit 1
    focus "$chooser"
    type_path_in_chooser "$data/axial-fieldmap-full"
    wait_gone "$FOLDER_CHOOSER"
    expect_alive "importing the real series"
    echo "ok - the real series is imported"
    bytes_per_voxel=2
else
    echo "skip - real MR data not found: the data set of the hand-made cube is saved instead"
    bytes_per_voxel=1
fi

# 3. Save under a typed name: the three files, named as typed.
save_data_set "$scratch/saved/head"
wait_file "$scratch/saved/head.dat"
wait_file "$scratch/saved/head.raw"
wait_file "$scratch/saved/head.ctr"
sleep 0.5
length=$(header_value "$scratch/saved/head.dat" BufferLength)
[ -n "$length" ] || fail "the saved header has no BufferLength"
[ "$(size_of "$scratch/saved/head.raw")" = "$length" ] ||
    fail "head.raw holds $(size_of "$scratch/saved/head.raw") bytes, the header says $length"
[ "$(size_of "$scratch/saved/head.ctr")" = $((length * 4 / bytes_per_voxel)) ] ||
    fail "head.ctr holds $(size_of "$scratch/saved/head.ctr") bytes, expected $((length * 4 / bytes_per_voxel))"
[ "$(header_value "$scratch/saved/head.dat" DataType)" = $((bytes_per_voxel - 1)) ] ||
    fail "DataType $(header_value "$scratch/saved/head.dat" DataType), expected $((bytes_per_voxel - 1))"
[ "$(sed -n 1p "$scratch/saved/head.dat" | cut -d: -f1)" = PatientName ] || fail "the header does not start with PatientName"
[ "$(sed -n 13p "$scratch/saved/head.dat" | cut -d: -f1)" = NoiseThreshold ] || fail "line 13 is not NoiseThreshold"
[ "$(ls "$scratch/saved" | wc -l)" = 3 ] || fail "the save left other files: $(ls "$scratch/saved")"
expect_alive "saving"
echo "ok - Save As... writes head.dat, head.raw and head.ctr of the right sizes"

# 4. Open what was saved.
open_data_set "$scratch/saved/head.dat"
no_box_appears "$OPEN_ERROR" "opening the saved data set"
expect_alive "opening the saved data set"
grep -q "openORVOdata Error reading" "$E2E_LOG/stderr" && fail "an open reported an error"
echo "ok - the saved data set opens"

# 5. A data set without its volume file is refused with a box; the program goes on.
open_data_set "$scratch/broken/lost.dat"
box=$(wait_window "$OPEN_ERROR") || exit 1
grep -q "ORVOMainWindow::openORVOdata Error reading $scratch/broken/lost.raw" "$E2E_LOG/stderr" ||
    fail "no error line naming lost.raw on standard error"
focus "$box"
xdotool key Return
wait_gone "$OPEN_ERROR"
expect_alive "refusing a data set without its volume file"
echo "ok - a data set without its volume file is refused with a box"

# 6. Cancelling the question writes nothing.
wait_idle
focus "$win"
xdotool key ctrl+shift+s
box=$(wait_window "$QUESTION") || exit 1
focus "$box"
xdotool key Escape
wait_gone "$QUESTION"
no_box_appears "$SAVE_CHOOSER" "cancelling the question"
[ "$(ls "$scratch/saved" | wc -l)" = 3 ] || fail "a cancelled save wrote files"
echo "ok - cancelling the question writes nothing"

wmctrl -i -c "$win"
wait_exit
[ "$ORVO_STATUS" = 1 ] || fail "closing: exit status $ORVO_STATUS, expected 1"
expect_clean_stderr "the data-set commands"
echo "ok - closing after the data-set commands ends the program with status 1"
exit 0
