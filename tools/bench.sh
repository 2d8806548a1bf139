#!/bin/sh
# Builds the benchmark programs (Release, in their own build folder) and runs
# every measured operation in a process of its own, so that each row's peak
# memory is that operation's (with its set-up: a series written, a window
# opened, a volume imported). Programs that draw run in their own virtual X
# server. Prints one table: median and spread of the repetitions' times, and
# the process's peak resident memory.
#
# Environment: ORVO_BENCH_BUILD (build folder, default build-bench),
# ORVO_BENCH_REPETITIONS (default 5), ORVO_BENCH_FILTER (a grep pattern on the
# row labels, to run only some rows), JOBS (build jobs, default 2),
# ORVO_BENCH_KEEP (keep the JSON files; their folder is printed).
# Exits non-zero when a benchmark failed or could not run.
#
# The peer row, VTK's GPU ray caster on the real T1 (tools/bench_vtk.py, Debian's
# python3-vtk9), runs in the same run; the 3D rows of the real T1 are then also
# given as a share of its frame time.
set -eu
cd "$(dirname "$0")/.."
BUILD=${ORVO_BENCH_BUILD:-build-bench}
REPS=${ORVO_BENCH_REPETITIONS:-5}
JOBS=${JOBS:-2}
FILTER=${ORVO_BENCH_FILTER:-.}

./tools/install-deps.sh --bench >&2

# Rows: label | program | benchmark | needs a display (1) or not (0).
ROWS='Import + enhancement, 256x256x176 16-bit series|bench_import|BM_ImportEnhance256x256x176|0
Import alone, same series|bench_import|BM_ImportDirectory256x256x176|0
Enhancement alone, 256x256x176|bench_enhance|BM_EnhanceHead16|0
3D frame 600x600, background haze shown|bench_render|BM_Render3D|1
3D frame 600x600, background removed|bench_render|BM_Render3DBackgroundRemoved|1
Slice frame 600x600|bench_render|BM_RenderSlice|1
3D frame 600x600, real T1, first view|bench_render|BM_RenderRealT1FirstView|1
3D frame 600x600, real T1, background removed|bench_render|BM_RenderRealT1BackgroundRemoved|1
3D frame 600x600, real T1, background haze shown|bench_render|BM_RenderRealT1Haze|1
Slice frame 600x600, real T1|bench_render|BM_RenderRealT1Slice|1
VTK GPU ray cast 3D frame 600x600, real T1|bench_vtk.py|BM_VtkGpuRayCastRealT1|1
Eraser drag step: pick, stamp, upload|bench_eraser|BM_EraserDragStep|1
Eraser stamp alone (5 mm brush)|bench_eraser|BM_EraserStamp|1
Control-volume upload alone|bench_eraser|BM_ControlVolumeUpload|1
Surface from painted samples|bench_surface|BM_MakeMeshFromPaintedSamples|1
Painting stroke release (surface + uploads)|bench_surface|BM_StrokeRelease|1
Crop (slicing to full depth)|bench_surface|BM_Crop|1
Data-set save, 256x256x176|bench_dataset|BM_SaveDataSet256x256x176|0
Data-set open, 256x256x176|bench_dataset|BM_OpenDataSet256x256x176|0'

ROWS=$(printf '%s\n' "$ROWS" | grep -e "$FILTER" || true)
if [ -z "$ROWS" ]; then
    echo "bench.sh: no row matches '$FILTER'" >&2
    exit 2
fi
# The peer script is not built.
PROGRAMS=$(printf '%s\n' "$ROWS" | cut -d'|' -f2 | grep -v '\.py$' | sort -u | tr '\n' ' ')

if [ -n "$PROGRAMS" ]; then
    echo "== building $PROGRAMS in $BUILD" >&2
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DORVO_TESTS=OFF -DORVO_BENCH=ON >/dev/null
    # shellcheck disable=SC2086
    cmake --build "$BUILD" -j"$JOBS" --target $PROGRAMS >/dev/null
fi

OUT=$(mktemp -d "${TMPDIR:-/tmp}/orvo-bench-json.XXXXXX")
[ -n "${ORVO_BENCH_KEEP:-}" ] || trap 'rm -rf "$OUT"' EXIT

# One summary line per benchmark's JSON: status, then (when ok) median, min
# and max of the repetitions' wall times in nanoseconds, repetitions, and the
# largest peak_rss_MiB counter (0 when the benchmark reports none).
summarise() {
    jq -r '
      def ns: .real_time * (if .time_unit == "s" then 1e9 elif .time_unit == "ms" then 1e6
                            elif .time_unit == "us" then 1e3 else 1 end);
      [.benchmarks[] | select(.run_type == "iteration")] as $r
      | if ($r | length) == 0 then "failed\tno result"
        elif any($r[]; .error_occurred == true) then
          "failed\t" + ([$r[] | select(.error_occurred == true) | .error_message][0])
        else ([$r[] | ns] | sort) as $t
          | ($t | length) as $n
          | (if $n % 2 == 1 then $t[($n - 1) / 2] else ($t[$n / 2 - 1] + $t[$n / 2]) / 2 end) as $median
          | "ok\t\($median)\t\($t[0])\t\($t[-1])\t\($n)\t\([$r[] | .peak_rss_MiB // 0] | max)"
        end' "$1"
}

LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
status=0
SUMMARY="$OUT/summary.tsv"
: >"$SUMMARY"
printf '%s\n' "$ROWS" | while IFS='|' read -r label program name display; do
    echo "== $label ($program $name)" >&2
    json="$OUT/$name.json"
    case "$program" in
    *.py) set -- /usr/bin/python3 "tools/$program" ;;  # Debian's python, which has python3-vtk9
    *) set -- "$BUILD/bench/$program" ;;
    esac
    set -- "$@" "--benchmark_filter=^$name(/|\$)" "--benchmark_repetitions=$REPS" \
        "--benchmark_out=$json" --benchmark_out_format=json --benchmark_format=console
    [ "$display" = 1 ] && set -- ./tools/with-display.sh "$@"
    if "$@" >"$OUT/$name.log" 2>&1 && [ -s "$json" ]; then
        line=$(summarise "$json")
    else
        line="failed	the program failed; the end of its output is on standard error"
        tail -n 5 "$OUT/$name.log" >&2 || true
    fi
    printf '%s\t%s\n' "$label" "$line" >>"$SUMMARY"
done

echo
echo "ORVO benchmarks: $(uname -n), $(nproc) cores, $(date '+%Y-%m-%d %H:%M'); $REPS repetitions a row;"
echo "load average (1, 5, 15 min) before: $LOAD_BEFORE, after: $(cut -d' ' -f1-3 /proc/loadavg)."
echo "time = wall time of one operation; spread = fastest - slowest repetition;"
echo "peak RSS = peak resident memory of the process that ran the row (set-up included)."
echo
awk -F'\t' '
    function t(ns) {
        if (ns >= 1e9) return sprintf("%.2f s", ns / 1e9)
        if (ns >= 1e7) return sprintf("%.0f ms", ns / 1e6)
        if (ns >= 1e6) return sprintf("%.1f ms", ns / 1e6)
        if (ns >= 1e3) return sprintf("%.1f us", ns / 1e3)
        return sprintf("%.0f ns", ns)
    }
    BEGIN {
        fmt = "%-48s %10s  %-21s %10s\n"
        printf fmt, "Operation", "Median", "Spread (min - max)", "Peak RSS"
        printf fmt, "------------------------------------------------", "----------", "---------------------", "----------"
    }
    $2 == "ok" {
        rss = $7 > 0 ? sprintf("%.0f MiB", $7) : "-"
        printf fmt, $1, t($3), t($4) " - " t($5), rss
        next
    }
    { printf "%-48s FAILED: %s\n", $1, $3; failed = 1 }
    END { exit failed }
' "$SUMMARY" || status=1
# Shares of the peer's frame time, from the same run.
awk -F'\t' '
    $1 ~ /^VTK GPU ray cast/ && $2 == "ok" { vtk = $3 }
    $1 ~ /^3D frame .*real T1/ && $2 == "ok" { n++; label[n] = $1; median[n] = $3 }
    END {
        if (vtk == "" || n == 0) exit 0
        printf "\nShare of VTK'"'"'s GPU ray cast frame (%.0f ms, same series, size and run):\n", vtk / 1e6
        for (i = 1; i <= n; i++) printf "  %-48s %.2f x\n", label[i], median[i] / vtk
    }
' "$SUMMARY"
[ -n "${ORVO_BENCH_KEEP:-}" ] && echo "JSON and logs kept in $OUT"
exit $status
