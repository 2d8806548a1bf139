#!/usr/bin/python3
"""Peer row for tools/bench.sh: VTK's vtkDICOMImageReader reading a folder of
DICOM slices, timed like a Google Benchmark row and written in its JSON form.

Usage: peer_vtk_import.py NAME FOLDER REPETITIONS JSON_OUT

One untimed read first (the files then sit in the page cache, as for the
program's rows); then REPETITIONS timed reads, each by a new reader, from
SetDirectoryName to the end of Update(). The interpreter's start and the
loading of VTK are not timed. peak_rss_MiB is the process's peak resident
memory, the interpreter and VTK's libraries included.
"""
import json
import resource
import sys
import time

name, folder, repetitions, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]

from vtkmodules.vtkIOImage import vtkDICOMImageReader  # noqa: E402


def read():
    reader = vtkDICOMImageReader()
    reader.SetDirectoryName(folder)
    reader.Update()
    dims = reader.GetOutput().GetDimensions()
    if dims[0] * dims[1] * dims[2] <= 1:
        raise SystemExit("peer_vtk_import: VTK read nothing from " + folder)
    return dims


read()
runs = []
for _ in range(repetitions):
    start = time.perf_counter()
    read()
    runs.append((time.perf_counter() - start) * 1e3)

peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
result = {"benchmarks": [{"name": name, "run_type": "iteration", "iterations": 1, "real_time": t,
                          "time_unit": "ms", "peak_rss_MiB": peak} for t in runs]}
with open(out, "w") as f:
    json.dump(result, f)
print("%s: median %.1f ms over %d reads" % (name, sorted(runs)[len(runs) // 2], len(runs)))
