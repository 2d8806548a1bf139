#!/bin/sh
# The pure layers need no window and no GL: nothing under src/core or src/io
# may include a wx, GL, GLU or GLEW header. Prints each offending line.
set -eu
top=${1:-.}
hits=$(grep -rn -E '#[[:space:]]*include[[:space:]]*[<"](wx/|GL/)' "$top/src/core" "$top/src/io" || true)
if [ -n "$hits" ]; then
    echo "window or GL headers in a pure layer:"
    echo "$hits"
    exit 1
fi
echo "src/core and src/io include no wx or GL header"
