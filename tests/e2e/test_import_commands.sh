#!/bin/sh
# The two import commands driven as a user drives them: keyboard shortcuts,
# the toolkit's own file and folder choosers with a typed path, the boxes the
# commands show. Checks what the user sees (which box appears) and what the
# process shows from outside (still running, working directory).
# Arguments: the orvo executable, the build folder. Runs from the project root
# inside tools/with-display.sh.
set -u
ORVO=$1
. "$(dirname "$0")/e2eSupport.sh"
MAIN='^Volume Rendering$'
FILE_CHOOSER='^Choose a DICOM file to open$'
FOLDER_CHOOSER='^Open Directory \(containing \*\.dcm files\)$'
ERROR_BOX='^Error reading DICOM file$'
WARNING_BOX='^Reading DICOM directory$'
SERIES_DIALOG='^Choose a series$'
SPACING_BOX='^Irregular slice spacing$'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/notes" "$scratch/not-dicom"
echo "not a DICOM file" >"$scratch/notes/readme.txt"
echo "not a DICOM file either" >"$scratch/not-dicom/slice1.dcm"
data=$(shared_data)
if [ -z "$data" ] && [ "${ORVO_REQUIRE_DATA:-0}" = 1 ]; then
    fail "real test data required but not found (ORVO_TEST_DATA)"
fi

working_dir() { readlink "/proc/$ORVO_PID/cwd"; }

# open_file_chooser: Ctrl+I in the main window; prints the chooser's id.
open_file_chooser() {
    focus "$win"
    xdotool key ctrl+i
    wait_window "$FILE_CHOOSER"
}

# open_folder_chooser: Ctrl+D, the warning box first, then the chooser.
open_folder_chooser() {
    focus "$win"
    xdotool key ctrl+d
    box=$(wait_window "$WARNING_BOX") || exit 1
    focus "$box"
    xdotool key Return
    wait_gone "$WARNING_BOX"
    wait_window "$FOLDER_CHOOSER"
}

# import_refused PATH WHAT: chooses PATH in the file chooser and expects the
# error box, which OK closes; the program goes on in the chooser's folder.
import_refused() {
    chooser=$(open_file_chooser) || exit 1
    focus "$chooser"
    type_path_in_chooser "$1"
    box=$(wait_window "$ERROR_BOX") || exit 1
    echo "ok - $2: the box \"Error reading DICOM file\" appears"
    focus "$box"
    xdotool key Return
    wait_gone "$ERROR_BOX"
    wait_gone "$FILE_CHOOSER"
    expect_alive "$2"
    [ "$(working_dir)" = "$(cd "$(dirname "$1")" && pwd -P)" ] ||
        fail "$2: working directory $(working_dir), expected the chosen file's folder"
    echo "ok - $2: the program goes on, working in the chosen file's folder"
}

# import_folder PATH WHAT [empty]: chooses PATH in the folder chooser. A folder
# that holds a series gets no box; with "empty", the box saying that nothing
# could be read must come, and OK closes it. Either way the program goes on
# working in that folder.
import_folder() {
    chooser=$(open_folder_chooser) || exit 1
    focus "$chooser"
    type_path_in_chooser "$1"
    wait_gone "$FOLDER_CHOOSER"
    if [ "${3:-}" = empty ]; then
        box=$(wait_window "$WARNING_BOX") || exit 1
        echo "ok - $2: the box \"Reading DICOM directory\" says nothing was read"
        focus "$box"
        xdotool key Return
        wait_gone "$WARNING_BOX"
    else
        # Give a box, which must not come, the time to show.
        tries=20
        while [ "$tries" -gt 0 ]; do
            xdotool search --onlyvisible --name "$ERROR_BOX|$WARNING_BOX|$SPACING_BOX|$SERIES_DIALOG" \
                >/dev/null 2>&1 && fail "$2: a box appeared"
            sleep 0.1
            tries=$((tries - 1))
        done
    fi
    expect_alive "$2"
    [ "$(working_dir)" = "$(cd "$1" && pwd -P)" ] ||
        fail "$2: working directory $(working_dir), expected $1"
    echo "ok - $2: the program goes on, working in the chosen folder"
}

start_orvo "$ORVO"
win=$(wait_window "$MAIN") || exit 1
start_dir=$(working_dir)

# Cancelling either chooser changes nothing.
chooser=$(open_file_chooser) || exit 1
focus "$chooser"
xdotool key Escape
wait_gone "$FILE_CHOOSER"
expect_alive "cancelling the file chooser"
xdotool search --onlyvisible --name "$ERROR_BOX" >/dev/null 2>&1 && fail "a box followed a cancelled chooser"
[ "$(working_dir)" = "$start_dir" ] || fail "cancelling the file chooser changed the working directory"
echo "ok - cancelling the file chooser changes nothing"

chooser=$(open_folder_chooser) || exit 1
focus "$chooser"
xdotool key Escape
wait_gone "$FOLDER_CHOOSER"
expect_alive "cancelling the folder chooser"
[ "$(working_dir)" = "$start_dir" ] || fail "cancelling the folder chooser changed the working directory"
echo "ok - the folder command warns first; cancelling its chooser changes nothing"

# Refused files.
import_refused "$scratch/notes/readme.txt" "a file that is not DICOM"
if [ -n "$data" ]; then
    import_refused "$data/single-frame-12bit.dcm" "a single 2D image"
else
    echo "skip - real MR data not found: the 2D image case is not run"
fi

# Folders: one without any DICOM file gives an empty volume without a crash,
# and a box says so; then a real series.
import_folder "$scratch/not-dicom" "a folder without DICOM files" empty
if [ -n "$data" ]; then
    import_folder "$data/axial-fieldmap-full" "a real series of slices"

    # Slices missing: the import goes through, then the spacing box.
    chooser=$(open_folder_chooser) || exit 1
    focus "$chooser"
    type_path_in_chooser "$data/axial-fieldmap"
    box=$(wait_window "$SPACING_BOX") || exit 1
    screenshot "$E2E_LOG/irregular-spacing.png"
    focus "$box"
    xdotool key Return
    wait_gone "$SPACING_BOX"
    expect_alive "the irregular series"
    echo "ok - a series with slices missing: the box \"Irregular slice spacing\" appears"

    # Two series in one folder: the dialog asks which; Escape keeps the shown
    # volume, a choice imports it.
    mkdir -p "$scratch/study"
    for s in axial-fieldmap-full sagittal-epi-classic; do
        for f in "$data/$s"/*; do cp "$f" "$scratch/study/$s-$(basename "$f")"; done
    done
    chooser=$(open_folder_chooser) || exit 1
    focus "$chooser"
    type_path_in_chooser "$scratch/study"
    dialog=$(wait_window "$SERIES_DIALOG") || exit 1
    focus "$dialog"
    xdotool key Escape
    wait_gone "$SERIES_DIALOG"
    expect_alive "cancelling the series choice"
    echo "ok - two series in one folder: \"Choose a series\" appears; Cancel imports nothing"

    chooser=$(open_folder_chooser) || exit 1
    focus "$chooser"
    type_path_in_chooser "$scratch/study"
    dialog=$(wait_window "$SERIES_DIALOG") || exit 1
    screenshot "$E2E_LOG/choose-series.png"
    focus "$dialog"
    xdotool key End Return
    wait_gone "$SERIES_DIALOG"
    wait_idle
    screenshot "$E2E_LOG/second-series.png"
    expect_alive "choosing the second series"
    echo "ok - two series in one folder: choosing one imports it"
else
    echo "skip - real MR data not found: the real series cases are not run"
fi

wmctrl -i -c "$win"
wait_exit
[ "$ORVO_STATUS" = 1 ] || fail "closing after the imports: exit status $ORVO_STATUS, expected 1"
expect_clean_stderr "the imports"
echo "ok - closing after the imports ends the program with status 1"
exit 0
