// Frame time of the image views under the machine's GL (llvmpipe on the build
// machines): the 3D ray caster at 600 x 600 on a head-sized 16-bit volume
// (256 x 256 x 176, 12 bits stored, enhanced as after an import), rotating
// between frames, and a slice view at the same size. Target: the 3D view at
// most 0.1 s a frame (half of VTK's GPU ray-cast mapper on the same machine);
// a slice view a small fraction of that. Run under tools/with-display.sh.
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
#include "orvoInteractions.h"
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

struct Scene {
    DCMDataType record;
    std::vector<char> voxels;
    std::vector<UINT8> marks;
    Interactions* interactions = nullptr;
    wxFrame* frame = nullptr;
    wxGLVolumeRender* view3D = nullptr;
    wxGLVolumeRender* slice = nullptr;
    TransferCanvas* editor = nullptr;

    Scene()
    {
        fillHead(record, voxels);
        marks.assign(voxels.size() * 2, 0);
        record.controlVolume = marks.data();
        static int attributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
        interactions = new Interactions(&record);
        frame = new wxFrame(nullptr, wxID_ANY, "bench_render");
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        view3D = new wxGLVolumeRender(frame, attributes, &record, interactions, VOLUME3D, 0, ".");
        slice = new wxGLVolumeRender(frame, attributes, &record, interactions, orvoAXIAL, 1, ".");
        editor = new TransferCanvas(frame, attributes, &record, interactions, 0);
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
        editor->Refresh();
        pumpEvents(500);
    }
    ~Scene() { frame->Destroy(); pumpEvents(50); delete interactions; }

    static void paint(wxGLVolumeRender* canvas)
    {
        canvas->Refresh(false);
        canvas->Update();
    }
};

Scene* scene = nullptr;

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

// Rotates a little before each frame and paints the 3D view; `noise` is the
// noise threshold in stored units (0 shows the noisy background as haze, a high
// value removes it, leaving empty space the rays cross before the head).
void render3D(benchmark::State& state, UINT32 noise)
{
    scene->interactions->setNoiseThreshold(noise);
    float prev[3] = {0.5f, 0.5f, 1.0f};
    float next[3] = {0.53f, 0.51f, 1.0f};
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        scene->interactions->ComputeQuaternion(prev, next);
        state.ResumeTiming();
        Scene::paint(scene->view3D);
    }
    state.counters["pixels"] = VIEW_SIZE * VIEW_SIZE;
    state.counters["cpu_ms_per_frame"] = 1000.0 * (processCpuSeconds() - cpuStart) / state.iterations();
    reportPeakMemory(state);
    // ORVO_BENCH_SHOT=<prefix> keeps the last frame as <prefix><noise>.png, to
    // check its quality by eye.
    if (const char* shot = std::getenv("ORVO_BENCH_SHOT")) {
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
        image.SaveFile(std::string(shot) + std::to_string(noise) + ".png", wxBITMAP_TYPE_PNG);
    }
}

void BM_Render3D(benchmark::State& state)
{
    render3D(state, 0);
}
BENCHMARK(BM_Render3D)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Render3DBackgroundRemoved(benchmark::State& state)
{
    render3D(state, 2800);
}
BENCHMARK(BM_Render3DBackgroundRemoved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_RenderSlice(benchmark::State& state)
{
    const double cpuStart = processCpuSeconds();
    for (auto _ : state)
        Scene::paint(scene->slice);
    state.counters["cpu_ms_per_frame"] = 1000.0 * (processCpuSeconds() - cpuStart) / state.iterations();
    reportPeakMemory(state);
}
BENCHMARK(BM_RenderSlice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { scene = new Scene; }, [] { delete scene; });
}
