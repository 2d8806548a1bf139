#!/usr/bin/python3
"""The peer row of tools/bench.sh: VTK's GPU ray-cast volume mapper (Debian's
python3-vtk9, offscreen under the same virtual X server and llvmpipe) drawing
the real T1 (sagittal-t1-mprage) at 600 x 600, turning a little before each
frame, with the background removed as ORVO's first view removes it.

It takes the command-line flags of a Google Benchmark program that bench.sh
passes (--benchmark_filter, --benchmark_repetitions, --benchmark_out, ...) and
writes the same JSON shape, so the table shows it beside ORVO's rows.

Transfer function: opacity 0 up to the background level (the valley above the
noise peak of the stored values, as ORVO estimates it), then a ramp to 1 at
the largest value; grey ramp; linear interpolation, shading on; VTK's default
sample distances.
"""
import json
import os
import sys
import time

import vtk

NAME = "BM_VtkGpuRayCastRealT1"
VIEW_SIZE = 600
FRAMES = 10           # timed frames per repetition
TURN_DEGREES = 1.5    # azimuth step before each frame


def flag(name, default):
    for arg in sys.argv[1:]:
        if arg.startswith(name + "="):
            return arg.split("=", 1)[1]
    return default


def background_level(image):
    """The valley above the noise peak of the stored values, found as ORVO
    finds it (src/core/orvoNoiseThreshold.cpp): Otsu's split of the histogram
    tells the classes apart, and the valley is the lowest point of the
    smoothed counts between the tallest bin below the split and the tallest
    above it (for this series there are enough voxels for a bin a value)."""
    low, high = image.GetScalarRange()
    bins = int(high - low + 1)
    accumulate = vtk.vtkImageAccumulate()
    accumulate.SetInputData(image)
    accumulate.SetComponentExtent(0, bins - 1, 0, 0, 0, 0)
    accumulate.SetComponentOrigin(low, 0, 0)
    accumulate.SetComponentSpacing(1, 0, 0)
    accumulate.Update()
    counts = accumulate.GetOutput().GetPointData().GetScalars()
    h = [counts.GetValue(i) for i in range(bins)]
    total = float(sum(h))
    weighted = float(sum(i * c for i, c in enumerate(h)))
    best, split, below, weighted_below = -1.0, 0, 0.0, 0.0
    for k in range(1, bins):
        below += h[k - 1]
        weighted_below += (k - 1) * h[k - 1]
        above = total - below
        if below > 0 and above > 0:
            d = weighted / total * below - weighted_below
            variance = d * d / (below * above)
            if variance > best:
                best, split = variance, k
    width = max(3, bins // 200) | 1
    smooth = []
    for i in range(bins):
        window = h[max(0, i - width // 2):min(bins, i + width // 2 + 1)]
        smooth.append(sum(window) / len(window))
    peak = max(range(split), key=lambda i: smooth[i])
    tissue = max(range(split, bins), key=lambda i: smooth[i])
    valley = min(range(peak, tissue + 1), key=lambda i: smooth[i])
    return low + valley


def main():
    if not flag("--benchmark_filter", NAME).lstrip("^").startswith(NAME[:8]):
        print("peer_vtk_render.py: the filter matches nothing", file=sys.stderr)
        return 3
    repetitions = int(flag("--benchmark_repetitions", "1"))
    out = flag("--benchmark_out", "")
    data = os.environ.get("ORVO_TEST_DATA", "../shared/data")
    series = os.path.join(data, "sagittal-t1-mprage")
    if not os.path.isdir(series):
        print("peer_vtk_render.py: the real T1 is not in " + series, file=sys.stderr)
        return 2

    reader = vtk.vtkDICOMImageReader()
    reader.SetDirectoryName(series)
    reader.Update()
    image = reader.GetOutput()
    level = background_level(image)
    top = image.GetScalarRange()[1]

    opacity = vtk.vtkPiecewiseFunction()
    opacity.AddPoint(level - 1, 0.0)
    opacity.AddPoint(level, 0.05)
    opacity.AddPoint(top, 1.0)
    grey = vtk.vtkColorTransferFunction()
    grey.AddRGBPoint(0, 0, 0, 0)
    grey.AddRGBPoint(top, 1, 1, 1)
    prop = vtk.vtkVolumeProperty()
    prop.SetScalarOpacity(opacity)
    prop.SetColor(grey)
    prop.SetInterpolationTypeToLinear()
    prop.ShadeOn()

    mapper = vtk.vtkGPUVolumeRayCastMapper()
    mapper.SetInputConnection(reader.GetOutputPort())
    volume = vtk.vtkVolume()
    volume.SetMapper(mapper)
    volume.SetProperty(prop)
    renderer = vtk.vtkRenderer()
    renderer.AddVolume(volume)
    renderer.SetBackground(0.5, 0.5, 0.5)
    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.AddRenderer(renderer)
    window.SetSize(VIEW_SIZE, VIEW_SIZE)
    renderer.ResetCamera()
    window.Render()  # compiles the shaders, uploads the volume

    results = []
    for _ in range(repetitions):
        elapsed = 0.0
        cpu = time.process_time()
        for _ in range(FRAMES):
            renderer.GetActiveCamera().Azimuth(TURN_DEGREES)
            start = time.perf_counter()
            window.Render()
            elapsed += time.perf_counter() - start
        cpu = time.process_time() - cpu
        results.append({
            "name": NAME, "run_type": "iteration", "iterations": FRAMES,
            "real_time": 1000.0 * elapsed / FRAMES, "cpu_time": 1000.0 * cpu / FRAMES, "time_unit": "ms",
        })
        print("%s %.1f ms/frame" % (NAME, 1000.0 * elapsed / FRAMES))

    shot = os.environ.get("ORVO_BENCH_SHOT")
    if shot:
        grab = vtk.vtkWindowToImageFilter()
        grab.SetInput(window)
        grab.Update()
        writer = vtk.vtkPNGWriter()
        writer.SetFileName(shot + "vtk-real-t1.png")
        writer.SetInputConnection(grab.GetOutputPort())
        writer.Write()

    if out:
        with open(out, "w") as f:
            json.dump({"context": {"library": "VTK " + vtk.vtkVersion.GetVTKVersion()}, "benchmarks": results}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
