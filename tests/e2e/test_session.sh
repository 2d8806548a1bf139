#!/bin/sh
# A whole working session driven through the X server as a person drives it:
# import a real axial series from the menu, rotate and zoom the 3D view, clip
# and draw with the axial plane, place the crosshair; import a finer series
# and reformat it (Paint, a stroke, Crop, Depth); save it and open it again;
# close the window.
#
# Every step is judged on the screen. Once the program is idle and two grabs
# of the root window in a row are identical, the grab is compared with the
# one before the step, view by view: what should change differs by more than
# a named amount, what should not stays within a small tolerance. The grabs
# of the last run stay in <build>/e2e-session/NN-step.png.
#
# Arguments: the orvo executable, the build folder. Runs from the project root
# inside tools/with-display.sh (Xvfb 1600 x 1200 with openbox).
set -u
ORVO=$1
BUILD=$2
E2E_TIMEOUT=${E2E_TIMEOUT:-60}
. "$(dirname "$0")/e2eSupport.sh"

MAIN='^Volume Rendering$'
WARNING_BOX='^Reading DICOM directory$'
FOLDER_CHOOSER='^Open Directory \(containing \*\.dcm files\)$'
QUESTION='^Saving data$'
SAVE_CHOOSER='^Save Volume RAW data to directory \(\*\.raw, \*\.ctr, \*\.grd \*\.tf\)$'
OPEN_CHOOSER='^Open ORVO data \(\*\.dat files\)$'
# Titles of the boxes that report a refusal (the first two also title the
# question and the warning, which are closed by the time this is checked).
ERROR_BOXES='^(Saving data|Reading DICOM directory|Opening ORVO data|Error reading DICOM file)$'

# Pixel statistics between a step's grab and the one before, per region, in
# grey levels 0..255 (see compare_regions in e2eSupport.sh). The figures in
# brackets are what this session measures with the shared data.
PIXEL_CHANGE=3.2%      # a pixel counts as changed above this grey difference (8 levels)
MOVED=4                # mean difference over a view whose picture moved: rotation, zoom, clip,
                       # another slice (20 to 50)
LINE_PIXELS=100        # changed pixels of a view that had lines drawn into it: the crosshair (276),
                       # the axial plane on the cut face (2000 to 4000)
STILL=0.5              # most mean difference over a region that must not change; a focus ring
                       # leaving a toolbar button moves the toolbar strip by 0.08
CONTROL_PIXELS=150     # changed pixels of the tool page when its buttons and slider change state (900)
VOLUME_SPREAD=15       # grey standard deviation inside a view showing a volume (40 to 65); an
                       # empty view is uniform (0)
TRAIL_PIXELS=1000      # painting-trail (cyan) pixels in the 3D view while the stroke is held (7000)
MARK_PIXELS=10         # cyan pixels of the surface's vertex marks once the stroke is over (50)
RING_MARGIN=20         # pixels beyond the painted ring that the marks and the cut may reach
CUT_SLICE_PIXELS=1000  # changed pixels of the three slice views together when the Depth slider
                       # cuts (7000)
CUT_3D_PIXELS=10       # changed pixels of the 3D view then (60 to 130, as the stroke's samples fall)

# The window's layout at its opening size (980 x 700 with the frame) under the
# toolkit's default theme, in pixels from the top left of the window's inside.
# The views and the check boxes are found on the screen instead (locate_views,
# find_check_boxes); these controls have nothing to find them by, so each
# click on them is checked by its effect on the tool page.
CHROME_HEIGHT=68       # menu bar and toolbar, down to the line under them
PAINT_BUTTON="22 127"
CROP_BUTTON="114 127"
DEPTH_KNOB="69 166"    # the Depth slider's knob at its first position
DEPTH_DRAG=130         # pixels the knob is dragged to the right: past the slider's end
TOOL_PAGE_SIZE=250x75  # the rows of Paint, Reset and Crop and of the Depth slider
TOOL_PAGE_TOP=110
PARK="1550 1150"       # pointer rest, off the window: no hover highlight, no tooltip

shots="$BUILD/e2e-session"
mkdir -p "$shots" || fail "cannot make $shots"
rm -f "$shots"/*.png
scratch=$(mktemp -d)
converts=  # background conversions of the grabs into the kept pictures
trap 'wait $converts; rm -rf "$scratch"' EXIT

for tool in import convert xwininfo xdotool wmctrl od; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (tools/install-deps.sh --test)"
done
data=$(shared_data)
if [ -z "$data" ]; then
    [ "${ORVO_REQUIRE_DATA:-0}" = 1 ] && fail "real test data required but not found (ORVO_TEST_DATA)"
    echo "skip - real MR data not found (ORVO_TEST_DATA, ../shared/data): the session needs a real series"
    exit 0
fi

# --- Where things are ------------------------------------------------------

# region_of DX DY SIZE: a region of SIZE placed at (DX, DY) in the window's inside.
region_of() {
    echo "$CLIENT" | awk -F'[x+]' -v dx="$1" -v dy="$2" -v size="$3" '{ printf "%s+%d+%d\n", size, $3 + dx, $4 + dy }'
}

# point_of "DX DY": prints the root position of a point of the window's
# inside, which is also a point of the step pictures.
point_of() {
    echo "$CLIENT $1" | awk '{ split($1, c, /[x+]/); printf "%d %d\n", c[3] + $2, c[4] + $3 }'
}

# in_picture REGION: the root REGION in the pixels of the step pictures, which
# are grabs of the window's inside.
in_picture() {
    echo "$1 $CLIENT" | awk '{ split($1, r, /[x+]/); split($2, c, /[x+]/)
        printf "%dx%d+%d+%d\n", r[1], r[2], r[3] - c[3], r[4] - c[4] }'
}

# locate_views: sets V3D, AXIAL, SAGITTAL and CORONAL to the views' regions,
# and CHROME (menu bar and toolbar) and TOOL_PAGE. Every import and open makes
# the canvases again, so this runs after each; the window itself must stay. The 3D view is the largest
# canvas; the slice views are the three right of it, from the top: axial,
# sagittal, coronal.
locate_views() {
    [ "$(client_region "$win")" = "$CLIENT" ] || fail "the main window moved or changed size"
    regions=$(child_regions "$win")
    V3D=$(echo "$regions" | awk -F'[x+]' '{ print $1 * $2, $0 }' | sort -n | tail -n 1 | cut -d' ' -f2)
    [ -n "$V3D" ] || fail "no view canvas in the main window"
    right=$(echo "$V3D" | awk -F'[x+]' '{ print $1 + $3 }')
    set -- $(echo "$regions" | awk -F'[x+]' -v r="$right" '$3 >= r { print $4, $0 }' | sort -n | cut -d' ' -f2)
    [ $# = 3 ] || fail "expected three slice views right of the 3D view, found $#: $*"
    AXIAL=$1 SAGITTAL=$2 CORONAL=$3
    CHROME=$(region_of 0 0 "$(echo "$CLIENT" | cut -dx -f1)x$CHROME_HEIGHT")
    TOOL_PAGE=$(region_of 0 "$TOOL_PAGE_TOP" "$TOOL_PAGE_SIZE")
}

# check_boxes_over VIEW LEFT: the unticked check boxes ("X Y", root pixels)
# in the bar over VIEW, between x = LEFT and the window's right edge, below
# the toolbar.
check_boxes_over() {
    bar=$(echo "$1 $2 $CLIENT" | awk -v chrome="$CHROME_HEIGHT" '{ split($1, v, /[x+]/); split($3, c, /[x+]/)
        top = c[4] + chrome; printf "%dx%d+%d+%d\n", c[1] + c[3] - $2, v[4] - top, $2, top }')
    find_check_boxes "$CURRENT" "$(in_picture "$bar")" | while read -r x y; do point_of "$x $y"; done
}

# --- Steps and their checks ------------------------------------------------

# step NAME: waits for the screen to settle and grabs it as the step's picture
# (kept as NAME.png), then measures every region against the picture before:
# D_<region> is the mean difference, N_<region> the changed pixels. The
# pictures are grabs of the window's inside, which must stay where it is.
step() {
    PREVIOUS=${CURRENT:-}
    CURRENT="$scratch/$1.ppm"
    STEP=$1
    wait_settled "$CURRENT" "$CLIENT"
    [ "$(client_region "$win")" = "$CLIENT" ] || fail "$STEP: the main window moved or changed size"
    convert "$CURRENT" "$shots/$1.png" &
    converts="$converts $!"
    [ -n "$PREVIOUS" ] || return 0
    set -- $(compare_regions "$PREVIOUS" "$CURRENT" "$PIXEL_CHANGE" $(for r in "$V3D" "$AXIAL" "$SAGITTAL" \
        "$CORONAL" "$CHROME" "$TOOL_PAGE"; do in_picture "$r"; done))
    [ $# = 12 ] || fail "$STEP: cannot measure the step's picture"
    D_V3D=$1 N_V3D=$2 D_AXIAL=$3 N_AXIAL=$4 D_SAGITTAL=$5 N_SAGITTAL=$6
    D_CORONAL=$7 N_CORONAL=$8 D_CHROME=$9 D_TOOL_PAGE=${11} N_TOOL_PAGE=${12}
    echo "# $STEP: mean difference / changed pixels: 3D $1/$2, axial $3/$4, sagittal $5/$6, coronal $7/$8," \
        "toolbar $9/${10}, tool page ${11}/${12}"
}

# region_name REGION-VARIABLE: how a failure names the region.
region_name() {
    case $1 in
        V3D) echo "the 3D view" ;; AXIAL) echo "the axial view" ;; SAGITTAL) echo "the sagittal view" ;;
        CORONAL) echo "the coronal view" ;; CHROME) echo "the toolbar" ;; TOOL_PAGE) echo "the tool page" ;;
    esac
}

# check_regions CHECK REGION... : judges each region's figures from the last
# comparison (mean difference D, changed pixels N) by one of the checks below.
check_regions() {
    check=$1
    shift
    for r in "$@"; do
        d=$(eval echo "\$D_$r")
        n=$(eval echo "\$N_$r")
        what=$(region_name "$r")
        case $check in
            moved) above "$d" "$MOVED" || fail "$STEP: $what did not change (mean difference $d, needs > $MOVED)" ;;
            lines) above "$n" "$LINE_PIXELS" ||
                fail "$STEP: nothing drawn into $what ($n pixels changed, needs > $LINE_PIXELS)" ;;
            still) at_most "$d" "$STILL" || fail "$STEP: $what changed (mean difference $d, at most $STILL)" ;;
        esac
    done
}

# moved REGION... : each region's picture moved (mean difference above MOVED).
moved() { check_regions moved "$@"; }
# lines_drawn REGION... : lines were drawn into each region (LINE_PIXELS changed).
lines_drawn() { check_regions lines "$@"; }
# still REGION... : each region stayed as it was (mean difference STILL at most).
still() { check_regions still "$@"; }

# controls_changed: the tool page's controls changed state.
controls_changed() {
    [ "$N_TOOL_PAGE" -gt "$CONTROL_PIXELS" ] ||
        fail "$STEP: the tool page did not change ($N_TOOL_PAGE pixels, needs > $CONTROL_PIXELS): a click missed its control?"
}

# volumes_shown: each of the four views shows a volume.
volumes_shown() {
    set -- $(region_spreads "$CURRENT" $(for r in "$V3D" "$AXIAL" "$SAGITTAL" "$CORONAL"; do in_picture "$r"; done))
    for r in V3D AXIAL SAGITTAL CORONAL; do
        above "$1" "$VOLUME_SPREAD" || fail "$STEP: $(region_name "$r") shows no volume (grey spread $1)"
        shift
    done
}

# still_away_from_ring: the 3D view outside the painted ring's square (and
# RING_MARGIN around it) stayed as it was: the marks and the cut are local.
still_away_from_ring() {
    strips=$(echo "$V3D $cx $cy $((radius + RING_MARGIN))" | awk '{ split($1, v, /[x+]/); cx = $2; cy = $3; r = $4
        w = v[1]; h = v[2]; x = v[3]; y = v[4]
        if (cy - r > y) printf "%dx%d+%d+%d\n", w, cy - r - y, x, y
        if (y + h > cy + r) printf "%dx%d+%d+%d\n", w, y + h - cy - r, x, cy + r
        if (cx - r > x) printf "%dx%d+%d+%d\n", cx - r - x, h, x, y
        if (x + w > cx + r) printf "%dx%d+%d+%d\n", x + w - cx - r, h, cx + r, y }')
    [ -n "$strips" ] || return 0
    set -- $(compare_regions "$PREVIOUS" "$CURRENT" "$PIXEL_CHANGE" $(for r in $strips; do in_picture "$r"; done))
    for r in $strips; do
        at_most "$1" "$STILL" || fail "$STEP: the 3D view changed away from the painted ring, at $r (mean difference $1)"
        shift 2
    done
}

# no_error_box WHAT: no refusal box is open and the program runs.
no_error_box() {
    xdotool search --onlyvisible --name "$ERROR_BOXES" >/dev/null 2>&1 && fail "$1: an error box appeared"
    expect_alive "$1"
}

# --- Input -----------------------------------------------------------------

# wait_menus COUNT: waits until COUNT menus of the program are open (a GTK
# menu is a window of the program named after it).
wait_menus() {
    tries=$((E2E_TIMEOUT * 10))
    while [ "$(xdotool search --all --onlyvisible --pid "$ORVO_PID" --name '^orvo$' 2>/dev/null | wc -l)" != "$1" ]; do
        [ "$tries" -gt 0 ] || fail "no $1 open menu(s) within $E2E_TIMEOUT s"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# file_menu DOWNS: opens File from the keyboard and goes DOWNS items down
# (1 Open ORVO data, 2 DICOM, 3 Save As...).
file_menu() {
    wait_idle
    focus "$win"
    xdotool key F10
    wait_menus 1
    i=0
    while [ "$i" -lt "$1" ]; do
        xdotool key Down
        i=$((i + 1))
    done
}

# click_at "X Y" [BUTTON]: a click at a root position; the pointer then rests
# off the window.
click_at() {
    set -- $1 "${2:-1}"
    xdotool mousemove "$1" "$2" click "$3"
    xdotool mousemove $PARK
}

# drag BUTTON "X0 Y0" "X1 Y1" STEPS: presses BUTTON at the first point, moves
# to the second in STEPS even moves 20 ms apart, releases there. One xdotool
# run for the whole gesture: a run per move costs more than the move.
drag() {
    moves=$(awk -v x0="$2" -v x1="$3" -v n="$4" 'BEGIN { split(x0, a, " "); split(x1, b, " ")
        for (i = 1; i <= n; ++i) printf "mousemove %d %d sleep 0.02 ", a[1] + (b[1] - a[1]) * i / n, a[2] + (b[2] - a[2]) * i / n }')
    xdotool mousemove $2 mousedown "$1" $moves mouseup "$1" mousemove $PARK
}

# confirm_warning: OK to the box the folder import shows before its chooser.
confirm_warning() {
    box=$(wait_window "$WARNING_BOX") || exit 1
    focus "$box"
    wait_idle
    xdotool key Return
    wait_gone "$WARNING_BOX"
}

# choose_folder PATH: PATH typed in the folder chooser.
choose_folder() {
    chooser=$(wait_window "$FOLDER_CHOOSER") || exit 1
    focus "$chooser"
    enter_path_in_chooser "$1"
    wait_gone "$FOLDER_CHOOSER"
}

# wait_views: waits until the four views exist and each shows a volume.
wait_views() {
    tries=$((E2E_TIMEOUT * 2))
    while :; do
        wait_idle
        if [ "$(child_regions "$win" | wc -l)" -ge 4 ]; then
            locate_views
            screenshot "$scratch/views.ppm" "$CLIENT"
            shown=0
            for spread in $(region_spreads "$scratch/views.ppm" \
                $(for r in "$V3D" "$AXIAL" "$SAGITTAL" "$CORONAL"; do in_picture "$r"; done)); do
                above "$spread" "$VOLUME_SPREAD" && shown=$((shown + 1))
            done
            [ "$shown" = 4 ] && return 0
        fi
        [ "$tries" -gt 0 ] || fail "the four views did not show a volume within $E2E_TIMEOUT s"
        sleep 0.5
        tries=$((tries - 1))
    done
}

# --- The session -----------------------------------------------------------

start_orvo "$ORVO"
win=$(wait_window "$MAIN") || exit 1
# The window shows before it has its size: wait until an idle program keeps it.
CLIENT=
tries=$((E2E_TIMEOUT * 2))
while :; do
    wait_idle
    now=$(client_region "$win")
    [ -n "$now" ] && [ "$now" = "$CLIENT" ] && break
    [ "$tries" -gt 0 ] || fail "the main window did not keep one size within $E2E_TIMEOUT s"
    CLIENT=$now
    tries=$((tries - 1))
done
step 00-start

# The axial series through File > DICOM > Import DICOM Directory...: the
# four views show it and the toolbar's commands come on.
file_menu 2
xdotool key Right
wait_menus 2
xdotool key Down Return
confirm_warning
choose_folder "$data/axial-fieldmap-full"
wait_views
step 01-axial-series
no_error_box "importing the axial series"
volumes_shown
moved V3D AXIAL SAGITTAL CORONAL
above "$D_CHROME" "$STILL" || fail "$STEP: the toolbar's commands did not come on"
echo "ok - File > DICOM > Import DICOM Directory... shows the axial series in all four views"

# A left drag over the 3D view turns the volume; nothing else moves.
set -- $(region_centre "$V3D")
drag 1 "$1 $2" "$(($1 + 150)) $(($2 + 60))" 15
step 02-rotated
moved V3D
still AXIAL SAGITTAL CORONAL CHROME
echo "ok - a left drag rotates the 3D view only"

# One wheel notch over the 3D view zooms it.
xdotool mousemove $(region_centre "$V3D") click 4
xdotool mousemove $PARK
step 03-zoomed
moved V3D
still AXIAL SAGITTAL CORONAL CHROME
echo "ok - the wheel zooms the 3D view only"

# Clip, then Draw, of the axial view (its top bar's check boxes, found on
# the screen between the toolbar and the view): the clip opens the volume at
# the axial plane, and the drawn plane then tints the cut face, which the
# opaque volume would hide otherwise.
boxes=$(check_boxes_over "$AXIAL" "$(($(echo "$AXIAL" | cut -d+ -f2) - 30))")
[ "$(echo "$boxes" | grep -c .)" = 2 ] || fail "expected the axial view's Draw and Clip check boxes over it, found: $boxes"
axial_boxes=$boxes
click_at "$(echo "$boxes" | sed -n 2p)"
step 04-axial-clipped
moved V3D
still AXIAL SAGITTAL CORONAL CHROME
echo "ok - Clip of the axial view cuts the 3D view at the axial plane"
click_at "$(echo "$boxes" | sed -n 1p)"
step 05-axial-drawn
lines_drawn V3D
still AXIAL SAGITTAL CORONAL CHROME
echo "ok - Draw of the axial view draws its plane into the 3D view"

# "Draw 3D Crosshair" (the second check box over the 3D view) draws the
# crosshair into the slice views; a right click in the axial view then moves
# the sagittal and coronal planes to the clicked point.
boxes=$(check_boxes_over "$V3D" "$(echo "$V3D" | cut -d+ -f2)" | awk -v r="$(echo "$AXIAL" | cut -d+ -f2)" '$1 < r - 30')
[ "$(echo "$boxes" | grep -c .)" = 2 ] || fail "expected the Box and Draw 3D Crosshair check boxes over the 3D view, found: $boxes"
click_at "$(echo "$boxes" | sed -n 2p)"
step 06-crosshair-on
lines_drawn AXIAL SAGITTAL CORONAL
still V3D CHROME
echo "ok - Draw 3D Crosshair draws the crosshair into the slice views"
# A quarter of the way in from the view's top left corner, away from the
# middle slices the planes start at.
click_at "$(echo "$AXIAL" | awk -F'[x+]' '{ printf "%d %d\n", $3 + $1 / 4, $4 + $2 / 4 }')" 3
step 07-crosshair-set
moved SAGITTAL CORONAL
lines_drawn AXIAL
still V3D CHROME
echo "ok - a right click in the axial view moves the sagittal and coronal planes there"

# Reformatting. The surface under a painted area gets one vertex per
# 8 x (view size / smallest volume dimension) pixels, and slicing needs more
# than ten: the axial series' few slices (36, 64 x 64 in plane) leave too few
# vertices for Crop to cut reliably. A finer series (86 x 86 x 63) is imported
# over it first, from the keyboard this time.
wait_idle
focus "$win"
xdotool key ctrl+d
confirm_warning
choose_folder "$data/sagittal-epi-classic"
wait_views
step 08-sagittal-series
no_error_box "importing the sagittal series"
volumes_shown
moved V3D AXIAL SAGITTAL CORONAL
echo "ok - Ctrl+D imports a second series over the first; the four views show it"

# The axial Clip and Draw boxes, still ticked, apply to the new series too:
# unticking both shows it whole again. (Painting below then works on the
# whole head: the crosshair, and with it a clipping plane, follows the brush.)
click_at "$(echo "$axial_boxes" | sed -n 2p)"
click_at "$(echo "$axial_boxes" | sed -n 1p)"
step 08b-axial-unticked
moved V3D
still AXIAL SAGITTAL CORONAL CHROME
echo "ok - the axial Clip and Draw ticks apply to the new series; unticking them shows it whole"

click_at "$(point_of "$PAINT_BUTTON")"
step 09-paint
controls_changed
still V3D AXIAL SAGITTAL CORONAL CHROME
echo "ok - Paint turns the tool page to painting"

# A ring with the right button held, around the 3D view's centre and 60 % of
# the view across: the trail shows while the button is held; the release
# builds the surface, whose vertices show as marks instead.
set -- $(region_centre "$V3D")
cx=$1 cy=$2
radius=$(echo "$V3D" | awk -F'[x+]' '{ print int(0.3 * ($1 < $2 ? $1 : $2)) }')
ring=$(awk -v cx="$cx" -v cy="$cy" -v r="$radius" 'BEGIN {
    for (i = 0; i <= 48; ++i) { a = 6.2831853 * i / 48; printf "mousemove %d %d sleep 0.02 ", cx + r * cos(a), cy + r * sin(a)
        if (i == 0) printf "mousedown 3 " } }')
xdotool $ring
wait_idle
screenshot "$shots/10-stroke-held.png" "$CLIENT"
held=$(colour_count "$shots/10-stroke-held.png" "$(in_picture "$V3D")" cyan)
above "$held" "$TRAIL_PIXELS" || fail "10-stroke-held: no painting trail in the 3D view ($held cyan pixels)"
xdotool mouseup 3
xdotool mousemove $PARK
step 11-stroke-done
marks=$(colour_count "$CURRENT" "$(in_picture "$V3D")" cyan)
# The trail is a line round the ring; the surface's marks cover the painted
# area inside it, where the trail never was.
inner=$(in_picture "${radius}x${radius}+$((cx - radius / 2))+$((cy - radius / 2))")
inner_held=$(colour_count "$shots/10-stroke-held.png" "$inner" cyan)
inner_marks=$(colour_count "$CURRENT" "$inner" cyan)
above "$inner_marks" $((inner_held + MARK_PIXELS)) ||
    fail "$STEP: no marks inside the ring ($inner_marks cyan pixels there, $inner_held while the trail showed)"
above "$marks" "$MARK_PIXELS" || fail "$STEP: no marks of the surface's vertices ($marks cyan pixels)"
still_away_from_ring
still CHROME
echo "ok - a right-button ring paints a trail over the 3D view ($held cyan pixels); the release leaves the surface's marks inside it ($marks)"

click_at "$(point_of "$CROP_BUTTON")"
step 12-cropped
controls_changed
left=$(colour_count "$CURRENT" "$(in_picture "$V3D")" cyan)
at_most "$left" $((marks / 4)) || fail "$STEP: the surface's marks stayed after Crop ($left cyan pixels of $marks)"
still CHROME
grep -q "Reference samples should be selected first" "$E2E_LOG/stdout" && fail "$STEP: Crop found no surface"
echo "ok - Crop slices under the painted area, takes the marks away and turns the Depth slider on"

# The Depth slider, dragged to its end, cuts the voxels Crop coded: the slice
# views darken them, and the 3D view changes under the paint only. (Here the
# cut opens from noise onto the like-looking inside of the head, so the 3D
# view changes little; the slice views show it plainly.)
set -- $(point_of "$DEPTH_KNOB")
drag 1 "$1 $2" "$(($1 + DEPTH_DRAG)) $2" 8
step 13-depth
sliced=$((N_AXIAL + N_SAGITTAL + N_CORONAL))
[ "$sliced" -gt "$CUT_SLICE_PIXELS" ] ||
    fail "$STEP: no cut in the slice views ($sliced pixels changed, needs > $CUT_SLICE_PIXELS)"
[ "$N_V3D" -gt "$CUT_3D_PIXELS" ] || fail "$STEP: no cut in the 3D view ($N_V3D pixels changed, needs > $CUT_3D_PIXELS)"
still_away_from_ring
controls_changed
still CHROME
echo "ok - the Depth slider cuts under the painted area only ($sliced pixels in the slice views, $N_V3D in 3D)"

# File > Save As..., OK to the question, a typed name: the three files,
# the control volume holding the depth codes Crop wrote. Nothing on the
# screen changes.
saved="$scratch/saved/head"
mkdir -p "$scratch/saved"
file_menu 4
xdotool key Return
box=$(wait_window "$QUESTION") || exit 1
focus "$box"
wait_idle
xdotool key Return
wait_gone "$QUESTION"
chooser=$(wait_window "$SAVE_CHOOSER") || exit 1
focus "$chooser"
enter_name_in_chooser "$saved"
wait_gone "$SAVE_CHOOSER"
step 14-saved
no_error_box "saving"
for f in dat raw ctr; do
    [ -s "$saved.$f" ] || fail "$STEP: no $saved.$f"
done
length=$(sed -n 's/^BufferLength://p' "$saved.dat" | tr -d '\r')
[ "$(wc -c <"$saved.raw" | tr -d ' ')" = "$length" ] || fail "$STEP: head.raw is not BufferLength ($length) bytes"
# Four bytes a voxel, 16-bit voxels: the depth code is each voxel's second byte.
[ "$(wc -c <"$saved.ctr" | tr -d ' ')" = $((length * 2)) ] || fail "$STEP: head.ctr is not 4 bytes a voxel"
coded=$(od -An -v -tu1 -w4 "$saved.ctr" | awk '$2 != 0 { n++ } END { print n + 0 }')
[ "$coded" -gt 0 ] || fail "$STEP: the saved control volume holds no depth code"
still V3D AXIAL SAGITTAL CORONAL CHROME
echo "ok - File > Save As... writes head.dat, head.raw and head.ctr with $coded depth-coded voxels"

# File > Open ORVO data, the saved header typed in the chooser.
file_menu 1
xdotool key Return
chooser=$(wait_window "$OPEN_CHOOSER") || exit 1
focus "$chooser"
enter_path_in_chooser "$saved.dat"
wait_gone "$OPEN_CHOOSER"
wait_views
step 15-opened
no_error_box "opening the saved data set"
grep -q "openORVOdata Error" "$E2E_LOG/stderr" && fail "$STEP: the open reported an error"
volumes_shown
still CHROME
# Opening starts the views afresh (middle slices, no turn, no cut), as the
# import did: the saved series must look exactly as it did then, once the
# axial ticks were off.
set -- $(compare_regions "$scratch/08b-axial-unticked.ppm" "$CURRENT" "$PIXEL_CHANGE" \
    $(for r in "$V3D" "$AXIAL" "$SAGITTAL" "$CORONAL"; do in_picture "$r"; done))
[ $# = 8 ] || fail "$STEP: cannot compare with 08b-axial-unticked"
for r in V3D AXIAL SAGITTAL CORONAL; do
    at_most "$1" "$STILL" || fail "$STEP: $(region_name "$r") differs from the series as imported (mean difference $1)"
    shift 2
done
echo "ok - File > Open ORVO data shows the saved data set as the series looked after its import"

# The window manager's close: the process ends with status 1.
wait_idle
wmctrl -i -c "$win"
wait_exit
[ "$ORVO_STATUS" = 1 ] || fail "closing: exit status $ORVO_STATUS, expected 1"
screenshot "$shots/16-closed.png"
expect_clean_stderr "the session"
echo "ok - closing the window ends the program with status 1"
exit 0
