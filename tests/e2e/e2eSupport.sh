# Shell helpers for the end-to-end scripts: start the real program, wait for
# its windows by polling (never by fixed sleeps alone), and collect its exit
# status. Sourced, not run; needs xdotool, xprop and wmctrl in an X server
# with a window manager (tools/with-display.sh). A helper that prints a value
# runs in a command substitution, where fail ends only that subshell: callers
# write `x=$(helper ...) || exit 1`.

E2E_TIMEOUT=${E2E_TIMEOUT:-30}  # seconds to wait for any window or exit
E2E_LOG=${E2E_LOG:-$(mktemp -d)}

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$E2E_LOG/stderr" ]; then
        echo "--- program's standard error:" >&2
        tail -n 40 "$E2E_LOG/stderr" >&2
    fi
    [ -n "${ORVO_PID:-}" ] && kill "$ORVO_PID" 2>/dev/null
    exit 1
}

# start_orvo EXECUTABLE: starts the program in the background from the
# current directory; sets ORVO_PID.
start_orvo() {
    "$1" >"$E2E_LOG/stdout" 2>"$E2E_LOG/stderr" &
    ORVO_PID=$!
}

# wait_window TITLE-REGEX: prints the id of the first visible window whose
# title matches, once it shows; fails after the timeout or if the program ends.
wait_window() {
    tries=$((E2E_TIMEOUT * 10))
    while [ "$tries" -gt 0 ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$ORVO_PID" 2>/dev/null || fail "the program ended while waiting for a window \"$1\""
        sleep 0.1
        tries=$((tries - 1))
    done
    fail "no window \"$1\" within $E2E_TIMEOUT s"
}

# wait_gone TITLE-REGEX: waits until no visible window matches.
wait_gone() {
    tries=$((E2E_TIMEOUT * 10))
    while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
        [ "$tries" -gt 0 ] || fail "window \"$1\" still open after $E2E_TIMEOUT s"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# wait_exit: waits for the program to end and sets ORVO_STATUS to its exit status.
wait_exit() {
    tries=$((E2E_TIMEOUT * 10))
    while kill -0 "$ORVO_PID" 2>/dev/null; do
        if [ "$tries" -le 0 ]; then
            fail "the program did not end within $E2E_TIMEOUT s"
        fi
        # A zombie has ended already; only wait can reap it.
        if [ "$(ps -o stat= -p "$ORVO_PID" 2>/dev/null | cut -c1)" = Z ]; then
            break
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    wait "$ORVO_PID"
    ORVO_STATUS=$?
    ORVO_PID=
}

# expect_clean_stderr WHAT: fails when the program's standard error holds a
# sanitizer report or a failed toolkit assertion. (A sanitizer ends the
# process with status 1 by default, the same status as a normal close.)
expect_clean_stderr() {
    if grep -qE 'ERROR: AddressSanitizer|runtime error:' "$E2E_LOG/stderr"; then
        fail "$1: the sanitizer reported an error"
    fi
    # wxWidgets reports a failed assertion as: assert "condition" failed in ...
    if grep -q 'assert ".*" failed' "$E2E_LOG/stderr"; then
        fail "$1: a toolkit assertion failed"
    fi
}

# expect_alive WHAT: fails unless the program is still running.
expect_alive() {
    kill -0 "$ORVO_PID" 2>/dev/null || fail "the program ended after $1"
}

# focus WINDOW-ID: makes the window active so that keys go to it.
focus() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || fail "cannot activate window $1"
}

# outer_size WINDOW-ID: prints "WIDTHxHEIGHT" of the window with the window
# manager's frame, which is what the program asks for; waits until the
# window manager has published the frame extents.
outer_size() {
    tries=$((E2E_TIMEOUT * 10))
    while :; do
        extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
        [ -n "$extents" ] && break
        [ "$tries" -gt 0 ] || fail "no frame extents for window $1"
        sleep 0.1
        tries=$((tries - 1))
    done
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$extents" | awk -F, -v w="$WIDTH" -v h="$HEIGHT" '{ printf "%dx%d\n", w + $1 + $2, h + $3 + $4 }'
}

# type_path_in_chooser PATH: in a GTK file or folder chooser that has the
# focus, goes to the home folder (the chooser opens on "Recent", where a typed
# location does not navigate), opens the location field, types PATH and
# accepts it.
type_path_in_chooser() {
    xdotool key alt+Home
    sleep 0.3
    xdotool key ctrl+l
    sleep 0.3
    xdotool type --delay 5 "$1"
    sleep 0.3
    xdotool key Return
}

# shared_data: prints the folder of real MR data, or nothing when absent.
shared_data() {
    for d in "${ORVO_TEST_DATA:-}" ../shared/data; do
        if [ -n "$d" ] && [ -d "$d" ]; then
            (cd "$d" && pwd)
            return
        fi
    done
}

# wait_idle: waits until the program is idle: at most one clock tick (10 ms)
# of processor time in each of two quarter seconds in a row. Keys and clicks
# sent while it is still busy with a command (an import, a frame of the
# software renderer, a chooser reading a folder) can be lost or land on a
# layout about to change, so each step starts from an idle program. An open
# file chooser keeps using a tick now and then, so no time at all would be
# too strict; a frame or an import uses many ticks.
wait_idle() {
    tries=$((E2E_TIMEOUT * 4))
    last=-1
    calm=0
    while [ "$calm" -lt 2 ]; do
        kill -0 "$ORVO_PID" 2>/dev/null || fail "the program ended while it was awaited"
        [ "$tries" -gt 0 ] || fail "the program stayed busy for $E2E_TIMEOUT s"
        ticks=$(awk '{ print $14 + $15 }' "/proc/$ORVO_PID/stat")
        if [ "$last" -ge 0 ] && [ $((ticks - last)) -le 1 ]; then calm=$((calm + 1)); else calm=0; fi
        last=$ticks
        sleep 0.25
        tries=$((tries - 1))
    done
}

# enter_path_in_chooser PATH: type_path_in_chooser for a loaded machine: each
# key waits for an idle program instead of a fixed pause. The chooser reads
# folders and fills its completion in the background, and a key that comes
# meanwhile can be lost or go to the completion list.
enter_path_in_chooser() {
    wait_idle
    xdotool key alt+Home
    wait_idle
    xdotool key ctrl+l
    wait_idle
    xdotool type --delay 5 "$1"
    wait_idle
    xdotool key Return
}

# enter_name_in_chooser NAME: in a save chooser whose name field has the
# focus, replaces the name with NAME (a full path names the file) and accepts
# it, each key waiting for an idle program.
enter_name_in_chooser() {
    wait_idle
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
    wait_idle
    xdotool key Return
}

# --- Screenshots and pixel statistics --------------------------------------
# Pictures are grabs of the root window, cropped: per-window grabs of windows
# holding OpenGL canvases come out black. Regions are ImageMagick geometries
# WxH+X+Y, in root pixels for grabbing and in the picture's own pixels for
# measuring; grey levels run 0..255. Each ImageMagick run costs a good part
# of a second on a loaded machine, so the helpers measure several regions per
# run and the pictures are best cropped to the window under test.

# screenshot FILE [REGION]: grabs the root window, or the REGION of it, into
# FILE; the suffix picks the format (PPM is quick to write and read, PNG is
# small to keep).
screenshot() {
    if [ -n "${2:-}" ]; then
        import -window root -crop "$2" +repage "$1" 2>/dev/null || fail "cannot grab the screen into $1"
    else
        import -window root "$1" 2>/dev/null || fail "cannot grab the screen into $1"
    fi
}

# wait_settled FILE [REGION]: waits for an idle program, then grabs the
# screen (or its REGION) until two grabs in a row are identical; the last one
# is left in FILE (.ppm, whose bytes hold nothing but the pixels). Fails when
# the screen keeps changing for about E2E_TIMEOUT seconds.
wait_settled() {
    wait_idle
    tries=$((E2E_TIMEOUT * 2))
    screenshot "$1" "${2:-}"
    while :; do
        screenshot "$E2E_LOG/settle.ppm" "${2:-}"
        cmp -s "$1" "$E2E_LOG/settle.ppm" && break
        mv "$E2E_LOG/settle.ppm" "$1"
        [ "$tries" -gt 0 ] || fail "the screen kept changing for $E2E_TIMEOUT s"
        tries=$((tries - 1))
        sleep 0.2
    done
    rm -f "$E2E_LOG/settle.ppm"
}

# compare_regions A B LEVELS REGION...: for each REGION prints one line
# "MEAN COUNT": the mean absolute difference between pictures A and B over
# all colour channels, and how many pixels differ by more than LEVELS in grey.
compare_regions() {
    a=$1 b=$2 levels=$3
    shift 3
    regions="$*"
    set --
    for r in $regions; do
        set -- "$@" "(" mpr:d -crop "$r" +repage -format '%[fx:255*mean] ' -write info: -colorspace gray \
            -threshold "$levels" -format '%[fx:round(mean*w*h)]\n' -write info: +delete ")"
    done
    convert "$a" "$b" -compose difference -composite -write mpr:d +delete "$@" xc: null: 2>/dev/null ||
        fail "cannot compare $a and $b"
}

# region_spreads PICTURE REGION...: for each REGION prints one line, the
# standard deviation of the grey levels inside it; near 0 for an empty,
# uniform panel.
region_spreads() {
    picture=$1
    shift
    regions="$*"
    set --
    for r in $regions; do
        set -- "$@" "(" mpr:p -crop "$r" +repage -format '%[fx:255*standard_deviation]\n' -write info: +delete ")"
    done
    convert "$picture" -colorspace gray -write mpr:p +delete "$@" xc: null: 2>/dev/null ||
        fail "cannot measure $picture"
}

# colour_count PICTURE REGION COLOUR: prints how many pixels inside REGION
# are within 10 % of COLOUR (an ImageMagick colour name or #RRGGBB).
colour_count() {
    convert "$1" -crop "$2" +repage -fuzz 10% -fill black +opaque "$3" -fill white -opaque "$3" \
        -colorspace gray -format '%[fx:round(mean*w*h)]' info: 2>/dev/null ||
        fail "cannot count $3 in $1 over $2"
}

# above NUMBER LIMIT / at_most NUMBER LIMIT: decimal comparisons for checks.
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

# --- Where things are on the screen ----------------------------------------

# client_region WINDOW-ID: prints the window's inside (without the window
# manager's frame) as WxH+X+Y in root pixels. xdotool getwindowgeometry
# reports the positions of child windows twice offset under a reparenting
# window manager; xwininfo's absolute corner is right.
client_region() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { if (w) printf "%dx%d+%d+%d\n", w, h, x, y }'
}

# child_regions WINDOW-ID: prints one WxH+X+Y line, in root pixels, for each
# child X window of WINDOW-ID at least 40 pixels wide and high. Under GTK 3
# each OpenGL canvas is such a child; ordinary controls are drawn by the
# toolkit into the frame's own window and have none.
child_regions() {
    xwininfo -children -id "$1" 2>/dev/null | awk '
        /^ +0x[0-9a-f]+ / {
            n = split($0, f, " ")
            size = f[n - 1]; corner = f[n]
            split(size, s, /[x+-]/)
            if (s[1] >= 40 && s[2] >= 40) {
                sub(/^\+/, "", corner); split(corner, c, "+")
                printf "%dx%d+%d+%d\n", s[1], s[2], c[1], c[2]
            }
        }'
}

# region_centre REGION: prints "X Y", the centre of REGION in root pixels.
region_centre() {
    echo "$1" | awk -F'[x+]' '{ printf "%d %d\n", $3 + $1 / 2, $4 + $2 / 2 }'
}

# find_check_boxes PICTURE REGION: prints "X Y" (the picture's pixels), left to right,
# for each unticked check box inside REGION. An unticked box of the toolkit's
# theme is a white square 10 to 16 pixels wide in a thin grey frame, with the
# window's light grey, never pure white, just beyond the frame. A text field
# is white too, but wider; beside its digits a stretch of it looks like a box
# row, but stays white for more than three rows above and below the digits.
# Eight or more rows with the same white run, about as many rows as the run is
# long, closed by the frame within three rows above and below, mark a box.
find_check_boxes() {
    ox=$(echo "$2" | awk -F'[x+]' '{ print $3 }')
    oy=$(echo "$2" | awk -F'[x+]' '{ print $4 }')
    convert "$1" -crop "$2" +repage -colorspace gray -depth 8 -compress none pgm:- 2>/dev/null | awk -v ox="$ox" -v oy="$oy" '
        NR == 1 { next }
        { for (i = 1; i <= NF; ++i) v[n++] = $i }
        END {
            w = v[0]; h = v[1]; p = 3
            for (y = 0; y < h; ++y) {
                run = 0
                for (x = 0; x <= w; ++x) {
                    white = x < w && v[p + y * w + x] >= 250
                    if (white) { if (!run) start = x; ++run; continue }
                    if (run >= 10 && run <= 16) {
                        again = 0
                        for (d = 1; d <= 4 && x + d < w; ++d)
                            if (v[p + y * w + x + d] >= 250) again = 1
                        if (!again) {
                            key = start " " run
                            if (!(key in rows)) { keys[k++] = key; first[key] = y }
                            rows[key]++
                        }
                    }
                    run = 0
                }
            }
            for (i = 0; i < k; ++i) {
                split(keys[i], s, " ")
                r = rows[keys[i]]
                if (r < 8 || r < s[2] - 4 || r > s[2] + 4) continue
                c = s[1] + int(s[2] / 2); top = first[keys[i]]; bottom = top + r - 1
                above = 0; below = 0
                for (d = 1; d <= 3; ++d) {
                    if (top - d >= 0 && v[p + (top - d) * w + c] < 250) above = 1
                    if (bottom + d < h && v[p + (bottom + d) * w + c] < 250) below = 1
                }
                if (!above || !below) continue
                printf "%d %d\n", ox + s[1] + s[2] / 2, oy + top + r / 2
            }
        }' | sort -n -k1,1 -u
}
