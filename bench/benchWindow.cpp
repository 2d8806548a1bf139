/*
 * Drives the main window without a user: commands and mouse events go straight to its handlers,
 * and the scenes import a series, draw a frame and then probe the 3D view for the head.
 * runWindowBenchmarks supplies the toolkit and the active event loop, so scenes are to be built in
 * its setUp and destroyed in its tearDown. Probing follows drawFrame because picking reads the
 * depth buffer.
 */
#include "benchWindow.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "benchSupport.h"
#include "orvoInteractions.h"
#include "syntheticDicom.h"
#include "wxGLVolumeRender.h"

void BenchWindow::command(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(this);
    OnButtonClick(event);
}

wxGauge* BenchWindow::gauge() const
{
    return gauge_dialog->m_gaugeBar;
}

ControlVolume* BenchWindow::marks() const
{
    return image3DCanvas->getControlVolume();
}

void sendMouse(wxWindow* canvas, wxEventType type, int x, int y, bool rightDown)
{
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetId(canvas->GetId());
    event.m_x = x;
    event.m_y = y;
    event.m_rightDown = rightDown;
    // ProcessEvent runs the handler before returning, so a timed call includes the handler's whole
    // work.
    canvas->GetEventHandler()->ProcessEvent(event);
}

PhantomScene::PhantomScene()
{
    const unsigned columns = 256, rows = 256, slices = 176;
    seriesDir = benchScratchDir("head-phantom");
    synthetic::writeHeadPhantom(seriesDir, synthetic::makeHeadPhantom(columns, rows, slices, 0.9375, 0.9375, 1.2));
    window = new BenchWindow;
    window->Show();
    pumpEvents(300);
    window->ImportDICOMDirectory(wxString::FromUTF8(seriesDir));
    pumpEvents(500);
    drawFrame();
    const int* vp = window->view()->getViewport(VOLUME3D);
    centreX = vp[2] / 2;
    centreY = vp[3] / 2;
    float p[3];
    // Walks right from the centre until the first miss or the viewport's edge. Hits at offsets 0
    // to 89 and a miss at 90 give 90; a miss at the centre leaves 0.
    while (centreX + headRadius < vp[2] && window->view()->getFragment3DPosition(centreX + headRadius, centreY, p))
        ++headRadius;
}

PhantomScene::~PhantomScene()
{
    window->Destroy();
    // Destroy() defers deletion of a top-level window, so events are pumped to let it happen.
    pumpEvents(50);
    // The per-process folder above the series (see benchScratchDir).
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(seriesDir).parent_path(), ec);
}

void PhantomScene::drawFrame()
{
    window->canvas3D()->Refresh(false);
    // Update() paints the invalidated area at once instead of waiting for a later paint event.
    window->canvas3D()->Update();
    pumpEvents(20);
}

RealT1Scene::RealT1Scene()
{
    const char* dir = std::getenv("ORVO_TEST_DATA");
    const std::string series = std::string(dir ? dir : "../shared/data") + "/sagittal-t1-mprage";
    std::error_code ec;
    if (!std::filesystem::is_directory(series, ec))
        return;
    window = new BenchWindow;
    window->Show();
    pumpEvents(300);
    // On this return `ok` stays false but the window exists, so the destructor still has to
    // destroy it.
    if (!window->ImportDICOMDirectory(wxString::FromUTF8(series)))
        return;
    pumpEvents(500);
    drawFrame();
    const int* vp = window->view()->getViewport(VOLUME3D);
    long sumX = 0, sumY = 0;
    float p[3];
    for (int y = 0; y < vp[3]; ++y)
        for (int x = 0; x < vp[2]; ++x)
            if (window->view()->getFragment3DPosition(x, y, p)) {
                sumX += x;
                sumY += y;
                ++headPixels;
            }
    // Without a visible pixel the averages below would divide by zero.
    if (headPixels == 0)
        return;
    centreX = static_cast<int>(sumX / headPixels);
    centreY = static_cast<int>(sumY / headPixels);
    ok = true;
}

RealT1Scene::~RealT1Scene()
{
    if (window) {
        window->Destroy();
        pumpEvents(50);
    }
}

void RealT1Scene::drawFrame()
{
    window->canvas3D()->Refresh(false);
    window->canvas3D()->Update();
    pumpEvents(20);
}

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& setUp,
                        const std::function<void()>& tearDown)
{
    // Takes the benchmark flags out of argv first, so that only unknown ones are reported and the
    // toolkit never sees the rest.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();
    int status = 0;
    {
        // The application's own main loop is never run, so this loop is made active by hand. It
        // must outlive tearDown, whose scene destructors still pump events.
        wxGUIEventLoop loop;
        wxEventLoopBase::SetActive(&loop);
        setUp();
        if (benchmark::RunSpecifiedBenchmarks() == 0)
            status = 3;  // the filter matched nothing
        tearDown();
        wxEventLoopBase::SetActive(nullptr);
    }
    wxEntryCleanup();
    return status;
}
