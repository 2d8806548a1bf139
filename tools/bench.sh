#!/bin/sh
# Builds the benchmark programs (Release, in their own build folder) and runs
# every measured operation in a process of its own, so that each row's peak
# memory is that operation's (with its set-up: a series written, a window
# opened, a volume imported). Programs that draw run in their own virtual X
# server. Prints one table: median and spread of the repetitions' times, and
# the process's peak resident memory.
#
# A row may name a peer row (the same operation done by another program, run
# in the same process-per-row way): the table then shows the ratio of the two
# medians. The peers are VTK's, through Debian's python3 and python3-vtk9:
# bench/peer_vtk_import.py reads the folder the row's name stands for with
# vtkDICOMImageReader; bench/peer_vtk_render.py draws the real T1 with the GPU
# ray-cast mapper under the same virtual X server. The 2x enlargement of
# sagittal-t1-mprage is written once per run by bench_import, so that both
# sides read the same files. An import row and its VTK peer take turns, one
# repetition each, in processes of their own.
#
# Environment: ORVO_BENCH_BUILD (build folder, default build-bench),
# ORVO_BENCH_REPETITIONS (default 5), ORVO_BENCH_FILTER (a grep pattern on the
# row labels, to run only some rows), JOBS (build jobs, default 2),
# ORVO_BENCH_KEEP (keep the JSON files; their folder is printed),
# ORVO_TEST_DATA (the real series, default ../shared/data beside the project).
# Exits non-zero when a benchmark failed or could not run.
set -eu
cd "$(dirname "$0")/.."
BUILD=${ORVO_BENCH_BUILD:-build-bench}
REPS=${ORVO_BENCH_REPETITIONS:-5}
JOBS=${JOBS:-2}
FILTER=${ORVO_BENCH_FILTER:-.}

./tools/install-deps.sh --bench >&2

DATA=${ORVO_TEST_DATA:-$(pwd)/../shared/data}

# Rows: label | program | benchmark | needs a display (1) or not (0) | peer
# benchmark (optional).
ROWS='Import + enhancement, sagittal-t1-mprage (176)|bench_import|BM_ImportEnhanceMPRAGE|0|BM_VTKReadMPRAGE
  VTK vtkDICOMImageReader, same folder|peer_vtk_import|BM_VTKReadMPRAGE|0|
Import + enhancement, 2x enlargement 512x512x352|bench_import|BM_ImportEnhanceMPRAGE2x|0|BM_VTKReadMPRAGE2x
  VTK vtkDICOMImageReader, same folder|peer_vtk_import|BM_VTKReadMPRAGE2x|0|
Import alone, sagittal-t1-mprage|bench_import|BM_ImportMPRAGE|0|BM_VTKReadMPRAGE
Import alone, 2x enlargement|bench_import|BM_ImportMPRAGE2x|0|BM_VTKReadMPRAGE2x
Import up to the 3D volumes, sagittal-t1-mprage|bench_import|BM_ImportToViewsMPRAGE|0|BM_VTKReadMPRAGE
Import + enhancement, synthetic 256x256x176|bench_import|BM_ImportEnhanceSynthetic256x256x176|0|
Enhancement alone, 256x256x176|bench_enhance|BM_EnhanceHead16|0|
3D frame 600x600, real T1, first view|bench_render|BM_RenderRealT1FirstView|1|BM_VtkGpuRayCastRealT1
3D frame 600x600, real T1, background removed|bench_render|BM_RenderRealT1BackgroundRemoved|1|BM_VtkGpuRayCastRealT1
3D frame 600x600, real T1, background haze shown|bench_render|BM_RenderRealT1Haze|1|BM_VtkGpuRayCastRealT1
  VTK GPU ray cast 3D frame 600x600, real T1|peer_vtk_render.py|BM_VtkGpuRayCastRealT1|1|
Slice frame 600x600, real T1|bench_render|BM_RenderRealT1Slice|1|
3D frame 600x600, phantom, background haze shown|bench_render|BM_Render3D|1|
3D frame 600x600, phantom, background removed|bench_render|BM_Render3DBackgroundRemoved|1|
Slice frame 600x600, phantom|bench_render|BM_RenderSlice|1|
Eraser drag step: pick, stamp, upload|bench_eraser|BM_EraserDragStep|1|
Eraser stamp alone (5 mm brush)|bench_eraser|BM_EraserStamp|1|
Control-volume upload alone|bench_eraser|BM_ControlVolumeUpload|1|
Surface from painted samples, real T1|bench_surface|BM_MakeMeshFromPaintedSamples|1|
Painting stroke release (surface + uploads), real T1|bench_surface|BM_StrokeRelease|1|
Crop (slicing to full depth), real T1|bench_surface|BM_Crop|1|
Data-set save, 256x256x176|bench_dataset|BM_SaveDataSet256x256x176|0|
Data-set open, 256x256x176|bench_dataset|BM_OpenDataSet256x256x176|0|'

ROWS=$(printf '%s\n' "$ROWS" | grep -e "$FILTER" || true)
if [ -z "$ROWS" ]; then
    echo "bench.sh: no row matches '$FILTER'" >&2
    exit 2
fi
# The peers are scripts of VTK's, not built.
PROGRAMS=$(printf '%s\n' "$ROWS" | cut -d'|' -f2 | grep -v '^peer_' | sort -u | tr '\n' ' ')
case "$ROWS" in *MPRAGE2x*) case " $PROGRAMS" in *" bench_import "*) ;; *) PROGRAMS="$PROGRAMS bench_import " ;; esac ;; esac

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

case "$ROWS" in *MPRAGE2x*)
    echo "== writing the 2x enlargement of sagittal-t1-mprage" >&2
    ORVO_BENCH_ENLARGED="$OUT/mprage-2x"
    ORVO_TEST_DATA="$DATA" "$BUILD/bench/bench_import" --write-enlargement "$ORVO_BENCH_ENLARGED" >&2 ||
        echo "bench.sh: the enlargement could not be written; its rows will fail" >&2
    export ORVO_BENCH_ENLARGED ;;
esac
export ORVO_TEST_DATA="$DATA"

LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
status=0
SUMMARY="$OUT/summary.tsv"
: >"$SUMMARY"
# Runs benchmark $2 of program $1 ($3: under a display) for $4 repetitions,
# writing its JSON to $5 and appending its output to $OUT/$2.log.
run_benchmark() {
    r_program=$1 r_name=$2 r_display=$3 r_reps=$4 r_json=$5
    if [ "$r_program" = peer_vtk_import ]; then
        case "$r_name" in
        *2x) r_folder="${ORVO_BENCH_ENLARGED:-missing}" ;;
        *) r_folder="$DATA/sagittal-t1-mprage" ;;
        esac
        set -- /usr/bin/python3 bench/peer_vtk_import.py "$r_name" "$r_folder" "$r_reps" "$r_json"
    else
        case "$r_program" in
        *.py) set -- /usr/bin/python3 "bench/$r_program" ;;  # Debian's python, which has python3-vtk9
        *) set -- "$BUILD/bench/$r_program" ;;
        esac
        set -- "$@" "--benchmark_filter=^$r_name(/|\$)" "--benchmark_repetitions=$r_reps" \
            "--benchmark_out=$r_json" --benchmark_out_format=json --benchmark_format=console
    fi
    [ "$r_display" = 1 ] && set -- ./tools/with-display.sh "$@"
    "$@" >>"$OUT/$r_name.log" 2>&1 && [ -s "$r_json" ]
}

printf '%s\n' "$ROWS" | while IFS='|' read -r label program name display peer; do
    echo "== $label ($program $name)" >&2
    json="$OUT/$name.json"
    if [ -s "$json" ]; then
        ok=1  # measured already, in turns with the row it is the peer of
    elif [ -n "${peer:-}" ] && [ ! -s "$OUT/$peer.json" ] && case "$peer" in BM_VTKRead*) true ;; *) false ;; esac; then
        # An import row and VTK's reader take turns, one repetition each, so
        # that both see the same moments of a busy machine: their ratio is
        # then not a matter of which ran while a neighbour was loud.
        ok=1
        k=1
        while [ "$k" -le "$REPS" ]; do
            run_benchmark "$program" "$name" "$display" 1 "$json.$k" &&
                run_benchmark peer_vtk_import "$peer" 0 1 "$OUT/$peer.json.$k" || ok=0
            k=$((k + 1))
        done
        if [ "$ok" = 1 ]; then
            jq -s '{benchmarks: [.[].benchmarks[]]}' "$json".* >"$json"
            jq -s '{benchmarks: [.[].benchmarks[]]}' "$OUT/$peer.json".* >"$OUT/$peer.json"
        fi
    else
        ok=0
        run_benchmark "$program" "$name" "$display" "$REPS" "$json" && ok=1
    fi
    if [ "$ok" = 1 ]; then
        line=$(summarise "$json")
    else
        rm -f "$json"
        line="failed	the program failed; the end of its output is on standard error"
        tail -n 5 "$OUT/$name.log" >&2 || true
    fi
    printf '%s\t%s\t%s\t%s\n' "$label" "$name" "${peer:-}" "$line" >>"$SUMMARY"
done

echo
echo "ORVO benchmarks: $(uname -n), $(nproc) cores, $(date '+%Y-%m-%d %H:%M'); $REPS repetitions a row;"
echo "load average (1, 5, 15 min) before: $LOAD_BEFORE, after: $(cut -d' ' -f1-3 /proc/loadavg)."
echo "time = wall time of one operation; spread = fastest - slowest repetition;"
echo "peak RSS = peak resident memory of the process that ran the row (set-up included);"
echo "vs peer = this row's median over its peer's (indented row below it), measured in this run."
echo
awk -F'\t' '
    function t(ns) {
        if (ns >= 1e9) return sprintf("%.2f s", ns / 1e9)
        if (ns >= 1e7) return sprintf("%.0f ms", ns / 1e6)
        if (ns >= 1e6) return sprintf("%.1f ms", ns / 1e6)
        if (ns >= 1e3) return sprintf("%.1f us", ns / 1e3)
        return sprintf("%.0f ns", ns)
    }
    # Fields: label, benchmark, peer, status, median, min, max, repetitions, peak MiB.
    NR == FNR { if ($4 == "ok") median[$2] = $5; next }
    FNR == 1 {
        fmt = "%-48s %10s  %-21s %10s  %s\n"
        printf fmt, "Operation", "Median", "Spread (min - max)", "Peak RSS", "vs peer"
        printf fmt, "------------------------------------------------", "----------", "---------------------", "----------", "-------"
    }
    $4 == "ok" {
        rss = $9 > 0 ? sprintf("%.0f MiB", $9) : "-"
        ratio = ($3 != "" && ($3 in median) && median[$3] > 0) ? sprintf("%.2f x", $5 / median[$3]) : ""
        printf fmt, $1, t($5), t($6) " - " t($7), rss, ratio
        next
    }
    { printf "%-48s FAILED: %s\n", $1, $5; failed = 1 }
    END { exit failed }
' "$SUMMARY" "$SUMMARY" || status=1
[ -n "${ORVO_BENCH_KEEP:-}" ] && echo "JSON and logs kept in $OUT"
exit $status
