#!/bin/sh
# File > Export Image... (Ctrl+E) as a user runs it: the dialog with a typed
# name, then the picture on disk compared with a grab of the screen over the
# 3D view. Also: a name without an extension gets ".png".
# Arguments: the orvo executable, the build folder. Runs from the project root
# inside tools/with-display.sh.
set -u
ORVO=$1
. "$(dirname "$0")/e2eSupport.sh"
MAIN='^Volume Rendering$'
EXPORT='^Export Image$'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
data=$(shared_data)
if [ -z "$data" ]; then
    [ "${ORVO_REQUIRE_DATA:-0}" = 1 ] && fail "real test data required but not found (ORVO_TEST_DATA)"
    echo "skip - real MR data not found (ORVO_TEST_DATA, ../shared/data): the export needs a real series"
    exit 0
fi
for tool in import convert compare identify xwininfo xdotool wmctrl; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/install-deps.sh --test)"
done

# export_to NAME: Ctrl+E, NAME typed over the proposed one, Return.
export_to() {
    wait_idle
    focus "$win"
    xdotool key ctrl+e
    dialog=$(wait_window "$EXPORT") || exit 1
    focus "$dialog"
    enter_name_in_chooser "$1"
    wait_gone "$EXPORT"
    wait_idle
}

"$ORVO" "$data/sagittal-t1-mprage" >"$E2E_LOG/stdout" 2>"$E2E_LOG/stderr" &
ORVO_PID=$!
win=$(wait_window "$MAIN") || exit 1
wait_idle
view3d=$(child_regions "$win" | awk -F'[x+]' '{ print $1 * $2, $0 }' | sort -n | tail -n 1 | cut -d' ' -f2)
[ -n "$view3d" ] || fail "no 3D view after opening the series"

export_to "$scratch/head.png"
[ -f "$scratch/head.png" ] || fail "no picture written"
wait_settled "$scratch/screen.ppm" "$view3d"
size=$(identify -format '%wx%h' "$scratch/head.png")
[ "$size" = "${view3d%%+*}" ] || fail "picture of $size, the 3D view is ${view3d%%+*}"
differing=$(compare -metric AE "$scratch/head.png" "$scratch/screen.ppm" null: 2>&1)
[ "$differing" = 0 ] || fail "the picture differs from the screen in $differing pixels"
echo "ok - Ctrl+E saves the 3D view at its full size, $size, equal to a grab of the screen"

export_to "$scratch/bare"
[ -f "$scratch/bare.png" ] || fail "a name without an extension: no bare.png"
cmp -s "$scratch/bare.png" "$scratch/head.png" || fail "the second picture of the same view differs"
echo "ok - a name without an extension gets .png"

expect_alive "the exports"
wmctrl -i -c "$win"
wait_exit
[ "$ORVO_STATUS" = 1 ] || fail "closing after the exports: exit status $ORVO_STATUS, expected 1"
expect_clean_stderr "the exports"
exit 0
