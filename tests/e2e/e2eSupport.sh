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
    for d in "${ORVO_TEST_DATA:-}" ../shared/data /work/shared/data; do
        if [ -n "$d" ] && [ -d "$d" ]; then
            (cd "$d" && pwd)
            return
        fi
    done
}
