// The eraser on a head-sized 16-bit volume (a 256 x 256 x 176 head phantom of
// (0.9375, 0.9375, 1.2) mm voxels, imported as a user would): one drag step of
// a right-button stroke over the 3D view, which picks the point under the
// pointer, stamps the brush into the control volume and uploads the control
// volume to its texture; the stamp alone; and the upload alone. The view is
// repainted between steps, as it is while the user drags, so each upload
// meets a texture the last frame used. Run from the project root under
// tools/with-display.sh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>

#include "benchSupport.h"
#include "benchWindow.h"
#include "glslDefs.h"
#include "orvoControlVolume.h"
#include "orvoInteractions.h"
#include "wxGLVolumeRender.h"

namespace {

const UINT8 BRUSH_MM = 5;           // the brush slider's middle position
const double STEP_PX = 3.0;         // pointer travel between two drag events, pixels

// The phantom window in eraser mode with a mid-sized brush. Strokes run along
// a circle of half the visible head's radius around the view's centre.
struct Scene : PhantomScene {
    double angle = 0;  // radians along the stroke circle

    Scene()
    {
        window->command(wxID_ButtonEraser);
        window->marks()->setBrushSize(BRUSH_MM);
    }

    int strokeRadius() const { return headRadius / 2; }
    void pointerAt(double a, int* x, int* y) const
    {
        *x = static_cast<int>(std::lround(centreX + strokeRadius() * std::cos(a)));
        *y = static_cast<int>(std::lround(centreY + strokeRadius() * std::sin(a)));
    }
    void press()
    {
        int x, y;
        pointerAt(angle, &x, &y);
        sendMouse(window->canvas3D(), wxEVT_RIGHT_DOWN, x, y, true);
    }
    // One drag event STEP_PX further along the circle.
    void drag()
    {
        angle += STEP_PX / strokeRadius();
        int x, y;
        pointerAt(angle, &x, &y);
        sendMouse(window->canvas3D(), wxEVT_MOTION, x, y, true);
    }
    void release()
    {
        int x, y;
        pointerAt(angle, &x, &y);
        sendMouse(window->canvas3D(), wxEVT_RIGHT_UP, x, y, false);
    }
    // Voxels whose MARKUP channel holds `tag`.
    size_t voxelsTagged(UINT8 tag) const
    {
        const DCMDataType* data = window->record();
        const size_t voxels = size_t(data->dim[0]) * data->dim[1] * data->dim[2];
        size_t n = 0;
        for (size_t i = 0; i < voxels; ++i)
            n += data->controlVolume[4 * i + MARKUP] == tag;
        return n;
    }
};

Scene* scene = nullptr;

void BM_EraserDragStep(benchmark::State& state)
{
    scene->drawFrame();
    scene->press();
    for (auto _ : state) {
        state.PauseTiming();
        scene->drawFrame();
        state.ResumeTiming();
        scene->drag();
    }
    const size_t marked = scene->voxelsTagged(TAG006);
    scene->release();
    scene->window->command(wxID_ResetEraser);
    if (marked == 0)
        state.SkipWithError("the stroke marked no voxel");
    state.counters["stroke_voxels"] = static_cast<double>(marked);
    reportPeakMemory(state);
}
BENCHMARK(BM_EraserDragStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The brush stamp alone, at the view's centre voxel: no GL.
void BM_EraserStamp(benchmark::State& state)
{
    const DCMDataType* data = scene->window->record();
    for (auto _ : state)
        scene->window->marks()->setTag(data->dim[0] / 2, data->dim[1] / 2, data->dim[2] / 2, MARKUP, TAG006);
    scene->window->marks()->clearControlVolume(MARKUP, TAG006);
    reportPeakMemory(state);
}
BENCHMARK(BM_EraserStamp)->Unit(benchmark::kMicrosecond);

// The whole control volume up to its texture, after a frame used it.
void BM_ControlVolumeUpload(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        scene->drawFrame();
        state.ResumeTiming();
        scene->window->marks()->LoadControlVolume();
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_ControlVolumeUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { scene = new Scene; }, [] { delete scene; });
}
