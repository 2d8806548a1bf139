#!/bin/bash
# Runs one test of the sanitizer build and passes its exit status through.
#
# At exit the leak checker stops every thread of the process to scan their
# stacks. With the toolkit's and the software GL's threads still about, its
# own tracer now and then crashes ("Tracer caught signal 11", then
# "LeakSanitizer has encountered a fatal error") after every test has passed.
# That is the checker failing, not the program, so such a run is made once
# more, leak check included. A leak report, any other sanitizer report or a
# failed test is never run again.
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT

for attempt in 1 2; do
    "$@" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    if [ "$rc" -eq 0 ] || [ "$attempt" -eq 2 ] ||
       ! grep -q 'LeakSanitizer has encountered a fatal error' "$log" ||
       grep -q -e 'ERROR: LeakSanitizer: detected memory leaks' -e 'ERROR: AddressSanitizer' \
               -e 'runtime error:' -e '\[  FAILED  \]' "$log"; then
        exit "$rc"
    fi
    echo "sanitizer-run: the leak checker itself crashed at exit; running the test once more" >&2
done
