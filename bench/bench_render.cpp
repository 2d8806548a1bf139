// Frame time of the image views under the machine's GL (llvmpipe on the build
// machines), at 600 x 600: the 3D ray caster and a slice view, on a head-sized
// 16-bit phantom (256 x 256 x 176, 12 bits stored, enhanced as after an
// import) and on the real T1 of the shared data (sagittal-t1-mprage, read,
// enhanced and given its first noise threshold as an import does). Targets,
// against VTK's GPU ray-cast mapper on the same series and size measured in
// the same run (bench/peer_vtk_render.py): the 3D view with the background removed
// at most 0.25 x VTK's frame, with the background haze shown at most 0.15 x.
// Run under tools/with-display.sh.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include "benchSupport.h"
#include "benchWindow.h"
#include "orvoEnhance.h"
#include "orvoImport.h"
#include "orvoInteractions.h"
#include "orvoNoiseThreshold.h"
#include "orvoTransferCanvas.h"
#include "wxGLVolumeRender.h"

namespace {

const unsigned DIM_X = 256, DIM_Y = 256, DIM_Z = 176;
const int VIEW_SIZE = 600;  // pixels

// A head-like volume: a dark, slightly noisy field around nested ellipsoids of
// tissue whose brightness varies smoothly, with noise; 12-bit values.
void fillHead(DCMDataType& record, std::vector<char>& voxels)
{
    voxels.assign(size_t(DIM_X) * DIM_Y * DIM_Z * 2, 0);
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 40.0f);
    size_t i = 0;
    for (unsigned z = 0; z < DIM_Z; ++z)
        for (unsigned y = 0; y < DIM_Y; ++y)
            for (unsigned x = 0; x < DIM_X; ++x, ++i) {
                const float dx = (x - 128.0f) / 100.0f, dy = (y - 128.0f) / 115.0f, dz = (z - 88.0f) / 80.0f;
                const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
                float v;
                if (r < 1.0f)
                    v = 1200.0f + 900.0f * std::sin(6.0f * r) * std::cos(0.05f * x) + noise(random);
                else
                    v = std::fabs(noise(random)) * 0.3f;
                const uint16_t word = static_cast<uint16_t>(std::min(4095.0f, std::max(0.0f, v)));
                std::memcpy(&voxels[2 * i], &word, 2);
            }
    record.dim[0] = DIM_X;
    record.dim[1] = DIM_Y;
    record.dim[2] = DIM_Z;
    record.space[0] = record.space[1] = 0.9375f;
    record.space[2] = 1.2f;
    record.dtype = DATRAW_USHORT;
    record.bits_allocated = 16;
    record.bits_stored = 12;
    record.highbit = 11;
    record.slope = 1;
    record.intercept = 0;
    record.buffer_length = static_cast<UINT32>(voxels.size());
    record.rawData = voxels.data();
    Enhance enhance(&record);
}

// The real T1 as an import leaves it: read, its first noise threshold found
// on the stored values, enhanced. False when the shared data is absent.
bool loadRealT1(DCMDataType& record, std::vector<char>& voxels, int* noiseThreshold)
{
    const char* dir = std::getenv("ORVO_TEST_DATA");
    const std::string series = std::string(dir ? dir : "../shared/data") + "/sagittal-t1-mprage";
    Import import(series);
    DCMDataType* read = import.getDataStruct();
    if (read->buffer_length == 0 || read->rawData == nullptr)
        return false;
    const BackgroundSplit background = findBackgroundSplit(*read);
    Enhance enhance(read);
    *noiseThreshold = noiseThresholdAtSplit(*read, background);
    voxels.assign(read->rawData, read->rawData + read->buffer_length);
    record = *read;
    record.rawData = voxels.data();
    record.controlVolume = nullptr;
    return true;
}

struct Scene {
    DCMDataType record;
    std::vector<char> voxels;
    std::vector<UINT8> marks;
    int firstNoiseThreshold = 0;  // stored levels, as the import sets it
    Interactions* interactions = nullptr;
    wxFrame* frame = nullptr;
    wxGLVolumeRender* view3D = nullptr;
    wxGLVolumeRender* slice = nullptr;
    TransferCanvas* editor = nullptr;

    // The phantom (realT1 false) or the real T1; `ok` false when the real T1
    // could not be read.
    explicit Scene(bool realT1)
    {
        if (realT1) {
            ok = loadRealT1(record, voxels, &firstNoiseThreshold);
            if (!ok)
                return;
        } else {
            fillHead(record, voxels);
        }
        marks.assign(size_t(record.dim[0]) * record.dim[1] * record.dim[2] * 4, 0);
        record.controlVolume = marks.data();
        static int attributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
        interactions = new Interactions(&record);
        frame = new wxFrame(nullptr, wxID_ANY, "bench_render");
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        view3D = new wxGLVolumeRender(frame, attributes, &record, interactions, VOLUME3D, glBuilt, ".");
        slice = new wxGLVolumeRender(frame, attributes, &record, interactions, orvoAXIAL, 1, ".");
        editor = new TransferCanvas(frame, attributes, &record, interactions, 0);
        glBuilt = 1;
        view3D->SetMinSize(wxSize(VIEW_SIZE, VIEW_SIZE));
        slice->SetMinSize(wxSize(VIEW_SIZE, VIEW_SIZE));
        editor->SetMinSize(wxSize(200, 100));
        row->Add(view3D, 0);
        row->Add(slice, 0);
        row->Add(editor, 0);
        frame->SetSizerAndFit(row);
        frame->Show();
        pumpEvents(300);
        editor->Init();
        interactions->resetTransformations();
        interactions->setNoiseThreshold(static_cast<UINT32>(firstNoiseThreshold));
        editor->Refresh();
        pumpEvents(500);
    }
    ~Scene()
    {
        if (frame) {
            frame->Destroy();
            pumpEvents(50);
        }
        delete interactions;
    }

    static void paint(wxGLVolumeRender* canvas)
    {
        canvas->Refresh(false);
        canvas->Update();
    }

    bool ok = true;
    static int glBuilt;  // 3D canvases built before (the first builds the context)
};

int Scene::glBuilt = 0;

Scene* phantom = nullptr;
Scene* realT1 = nullptr;

// The scene a benchmark draws, built at its first use (each row of
// tools/bench.sh runs in a process of its own and needs only one).
Scene* phantomScene()
{
    if (!phantom)
        phantom = new Scene(false);
    return phantom;
}

Scene* realT1Scene(benchmark::State& state)
{
    if (!realT1)
        realT1 = new Scene(true);
    if (!realT1->ok)
        state.SkipWithError("the real T1 (sagittal-t1-mprage) was not found under ORVO_TEST_DATA or ../shared/data");
    return realT1->ok ? realT1 : nullptr;
}

// CPU time of the whole process (the renderer's worker threads included), so a
// frame's cost can be read even when other jobs share the machine: on an idle
// machine with llvmpipe's threads on every core, wall time is about this
// divided by the number of cores.
double processCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Keeps the last frame of `canvas` as <prefix><name>.png when
// ORVO_BENCH_SHOT=<prefix> is set, to check its quality by eye.
void keepShot(const std::string& name)
{
    const char* shot = std::getenv("ORVO_BENCH_SHOT");
    if (!shot)
        return;
    std::vector<unsigned char> rgb(size_t(VIEW_SIZE) * VIEW_SIZE * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, VIEW_SIZE, VIEW_SIZE, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    wxImage image(VIEW_SIZE, VIEW_SIZE);
    for (int y = 0; y < VIEW_SIZE; ++y)
        std::memcpy(image.GetData() + size_t(y) * VIEW_SIZE * 3, &rgb[size_t(VIEW_SIZE - 1 - y) * VIEW_SIZE * 3],
                    size_t(VIEW_SIZE) * 3);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(std::string(shot) + name + ".png", wxBITMAP_TYPE_PNG);
}

// Paints the 3D view of `scene` with noise threshold `noise` (stored levels:
// 0 shows the noisy background as haze; a high value removes it, leaving
// empty space the rays cross before the head). `turn` rotates the view a
// little before each frame (untimed), as a drag does; without it every frame
// is the view as it was.
void render3D(benchmark::State& state, Scene* scene, UINT32 noise, bool turn, const std::string& shotName)
{
    scene->interactions->setNoiseThreshold(noise);
    float prev[3] = {0.5f, 0.5f, 1.0f};
    float next[3] = {0.53f, 0.51f, 1.0f};
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        if (turn) {
            state.PauseTiming();
            scene->interactions->ComputeQuaternion(prev, next);
            state.ResumeTiming();
        }
        Scene::paint(scene->view3D);
    }
    state.counters["pixels"] = VIEW_SIZE * VIEW_SIZE;
    state.counters["cpu_ms_per_frame"] = 1000.0 * (processCpuSeconds() - cpuStart) / state.iterations();
    reportPeakMemory(state);
    keepShot(shotName);
}

void renderSlice(benchmark::State& state, Scene* scene)
{
    const double cpuStart = processCpuSeconds();
    for (auto _ : state)
        Scene::paint(scene->slice);
    state.counters["cpu_ms_per_frame"] = 1000.0 * (processCpuSeconds() - cpuStart) / state.iterations();
    reportPeakMemory(state);
}

void BM_Render3D(benchmark::State& state)
{
    render3D(state, phantomScene(), 0, true, "phantom-haze");
}
BENCHMARK(BM_Render3D)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Render3DBackgroundRemoved(benchmark::State& state)
{
    render3D(state, phantomScene(), 2800, true, "phantom-background-removed");
}
BENCHMARK(BM_Render3DBackgroundRemoved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_RenderSlice(benchmark::State& state)
{
    renderSlice(state, phantomScene());
}
BENCHMARK(BM_RenderSlice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The real T1 as the first frame after its import shows it: its first noise
// threshold, the unturned view.
void BM_RenderRealT1FirstView(benchmark::State& state)
{
    if (Scene* scene = realT1Scene(state))
        render3D(state, scene, static_cast<UINT32>(scene->firstNoiseThreshold), false, "real-t1-first-view");
}
BENCHMARK(BM_RenderRealT1FirstView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The same threshold while the view turns a little before each frame.
void BM_RenderRealT1BackgroundRemoved(benchmark::State& state)
{
    if (Scene* scene = realT1Scene(state))
        render3D(state, scene, static_cast<UINT32>(scene->firstNoiseThreshold), true, "real-t1-background-removed");
}
BENCHMARK(BM_RenderRealT1BackgroundRemoved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Threshold 0: the background shows as a haze, turning.
void BM_RenderRealT1Haze(benchmark::State& state)
{
    if (Scene* scene = realT1Scene(state))
        render3D(state, scene, 0, true, "real-t1-haze");
}
BENCHMARK(BM_RenderRealT1Haze)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_RenderRealT1Slice(benchmark::State& state)
{
    if (Scene* scene = realT1Scene(state))
        renderSlice(state, scene);
}
BENCHMARK(BM_RenderRealT1Slice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] {}, [] {
        delete realT1;
        delete phantom;
    });
}
