// Curvilinear reformatting on the real T1 (sagittal-t1-mprage, 1 mm voxels),
// imported as a user would, with the noise threshold the import estimates:
// - the end of a painting stroke: the right-button release over the 3D view,
//   which builds the surface under the painted patch and uploads its marks;
//   and the surface building alone;
// - the Crop command: slicing down to the deepest depth with the progress
//   dialog, and the control-volume uploads.
// The painted patch is a disc covering a quarter of the visible head, around
// its centroid on the screen. Targets: release at most 100 ms, Crop at most
// 1 s. Run from the project root under tools/with-display.sh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "benchSupport.h"
#include "benchWindow.h"
#include "mesh.h"
#include "orvoControlVolume.h"
#include "orvoInteractions.h"
#include "wxGLVolumeRender.h"

namespace {

// The real T1's window and a painted patch: a disc of a quarter of the
// visible head's area.
struct Scene : RealT1Scene {
    int patchRadius = 0;  // pixels

    Scene() { patchRadius = static_cast<int>(std::lround(std::sqrt(0.25 * headPixels / M_PI))); }

    // Paint command, a fresh frame for picking, and the ring of the patch
    // without its release.
    void strokeWithoutRelease()
    {
        window->command(wxID_CurvilinearReformattingReset);
        window->command(wxID_CurvilinearReformattingPaint);
        drawFrame();
        wxWindow* canvas = window->canvas3D();
        const int steps = static_cast<int>(2 * M_PI * patchRadius * 2);
        sendMouse(canvas, wxEVT_RIGHT_DOWN, centreX + patchRadius, centreY, true);
        for (int i = 0; i <= steps; ++i) {
            const double a = 2 * M_PI * i / steps;
            sendMouse(canvas, wxEVT_MOTION, static_cast<int>(std::lround(centreX + patchRadius * std::cos(a))),
                      static_cast<int>(std::lround(centreY + patchRadius * std::sin(a))), true);
        }
    }
    void release() { sendMouse(window->canvas3D(), wxEVT_RIGHT_UP, centreX + patchRadius, centreY, false); }
    size_t vertices()
    {
        std::vector<VertexID> ids;
        if (Mesh* mesh = window->view()->getMesh())
            mesh->getAllVertices(&ids);
        return ids.size();
    }
};

Scene* scene = nullptr;

// False, with the row marked as skipped, when the real T1 is absent.
bool ready(benchmark::State& state)
{
    if (!scene->ok)
        state.SkipWithError("the real T1 (sagittal-t1-mprage) was not found under ORVO_TEST_DATA or ../shared/data");
    return scene->ok;
}

// Voxels that carry a depth code.
size_t codedVoxels()
{
    const DCMDataType* data = scene->window->record();
    const size_t voxels = size_t(data->dim[0]) * data->dim[1] * data->dim[2];
    size_t n = 0;
    for (size_t i = 0; i < voxels; ++i)
        n += data->controlVolume[4 * i + DEPTH] != 0;
    return n;
}

void BM_StrokeRelease(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        scene->strokeWithoutRelease();
        state.ResumeTiming();
        scene->release();
    }
    state.counters["vertices"] = static_cast<double>(scene->vertices());
    state.counters["patch_radius_px"] = scene->patchRadius;
    reportPeakMemory(state);
}
BENCHMARK(BM_StrokeRelease)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The surface building alone, on the grid the stroke left (filled again).
void BM_MakeMeshFromPaintedSamples(benchmark::State& state)
{
    if (!ready(state))
        return;
    scene->strokeWithoutRelease();
    scene->release();
    unsigned W = 0, H = 0;
    scene->window->view()->getPaintingGridSize(&W, &H);
    const std::vector<unsigned char> painted(scene->window->view()->getPaintingGrid(),
                                             scene->window->view()->getPaintingGrid() + size_t(W) * H);
    std::vector<unsigned char> grid;
    for (auto _ : state) {
        state.PauseTiming();
        scene->window->view()->ResetInteractionsBuffers();
        grid = painted;
        state.ResumeTiming();
        scene->window->view()->MakeMeshFromPaintedSamples(DATRAW_USHORT, W, H, grid.data());
    }
    state.counters["vertices"] = static_cast<double>(scene->vertices());
    reportPeakMemory(state);
}
BENCHMARK(BM_MakeMeshFromPaintedSamples)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Crop(benchmark::State& state)
{
    if (!ready(state))
        return;
    size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene->strokeWithoutRelease();
        scene->release();
        vertices = scene->vertices();
        pumpEvents(20);
        state.ResumeTiming();
        scene->window->command(wxID_CurvilinearReformattingCrop);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    // The gauge's last position: the depth before the last step, in percent of MAX_DEPTH.
    state.counters["gauge_last"] = scene->window->gauge()->GetValue();
    state.counters["coded_voxels"] = static_cast<double>(codedVoxels());
    reportPeakMemory(state);
}
BENCHMARK(BM_Crop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Where Crop's time goes: one whole-volume upload of the control volume (Crop
// makes three: clearing DEPTH, clearing the surface marks, and after slicing),
// and the slicing with its one upload.
void BM_Upload(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state)
        scene->window->marks()->LoadControlVolume();
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Slicing(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        scene->strokeWithoutRelease();
        scene->release();
        pumpEvents(20);
        scene->window->view()->setInteractionMode(REFORMATTING);
        state.ResumeTiming();
        scene->window->view()->CurvilinearSlicing(DATRAW_USHORT);
    }
}
BENCHMARK(BM_Slicing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { scene = new Scene; }, [] { delete scene; });
}
