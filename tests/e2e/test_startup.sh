#!/bin/sh
# Start-up and the three ways a user ends the program: the window's close box
# (through the window manager), File > Exit chosen from the keyboard, and
# Alt+F4. Each must end the process at once with exit status 1 and no question.
# Arguments: the orvo executable, the build folder. Runs from the project root
# inside tools/with-display.sh.
set -u
ORVO=$1
. "$(dirname "$0")/e2eSupport.sh"
MAIN='^Volume Rendering$'

# No window but the main one may open at start-up: a missing picture or a
# failed toolkit assertion would show a box of its own.
expect_only_main_window() {
    for id in $(xdotool search --onlyvisible --pid "$ORVO_PID" 2>/dev/null); do
        name=$(xdotool getwindowname "$id" 2>/dev/null)
        case "$name" in
            "Volume Rendering" | orvo | "") ;;
            *) fail "unexpected window \"$name\" at start-up" ;;
        esac
    done
}

expect_exit_1() {
    wait_exit
    [ "$ORVO_STATUS" = 1 ] || fail "$1: exit status $ORVO_STATUS, expected 1"
    expect_clean_stderr "$1"
    echo "ok - $1 ends the program with status 1"
}

# 1. Start-up: the main window, at least 980 x 700 with its frame, opening at
#    the smallest size it accepts (the one that shows every control), then the
#    close box.
start_orvo "$ORVO"
win=$(wait_window "$MAIN") || exit 1
size=$(outer_size "$win") || exit 1
width=${size%x*} height=${size#*x}
[ "$width" -ge 980 ] && [ "$height" -ge 700 ] || fail "window size $size, expected at least 980x700"
wait_idle
least=$(xprop -id "$win" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p')
inside=$(client_region "$win" | cut -d+ -f1)
[ -n "$least" ] && [ "$least" = "$inside" ] || fail "opens at $inside, but its smallest size is \"$least\""
echo "ok - the window \"Volume Rendering\" opens at $size, its smallest size, at least 980 x 700"
expect_only_main_window
echo "ok - no other window opens at start-up"
wmctrl -i -c "$win"
expect_exit_1 "the close box"

# 2. File > Exit from the keyboard: F10 opens the first menu, Up wraps to its
#    last item.
start_orvo "$ORVO"
win=$(wait_window "$MAIN") || exit 1
focus "$win"
xdotool key F10
sleep 0.5
xdotool key Up
sleep 0.2
xdotool key Return
expect_exit_1 "File > Exit"

# 3. Alt+F4, the Exit item's accelerator.
start_orvo "$ORVO"
win=$(wait_window "$MAIN") || exit 1
focus "$win"
xdotool key alt+F4
expect_exit_1 "Alt+F4"
exit 0
