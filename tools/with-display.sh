#!/bin/sh
# Runs a command inside its own virtual X server (1600 x 1200, 24 bit) with a
# window manager, so that windows can be closed the way a user closes them.
# The command's exit status is passed through.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
    sh -c 'openbox >/dev/null 2>&1 & sleep 0.5; "$@"' orvo-display "$@"
