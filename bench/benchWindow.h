// Helpers of the benchmark programs that drive the main window: the event
// pump, a window with its commands and parts within reach, synthetic mouse
// events, and a head phantom imported as a user would.
#ifndef ORVO_BENCH_WINDOW_H
#define ORVO_BENCH_WINDOW_H

#include <functional>
#include <string>

#include <wx/gauge.h>

#include "ORVOMainWindow.h"
#include "guiSupport.h"

class ControlVolume;
class Interactions;
class wxGLVolumeRender;


// The main window with its commands and parts within reach. Closing it is a
// no-op (the program's close handler ends the process).
class BenchWindow : public ORVOMainWindow {
public:
    BenchWindow() : ORVOMainWindow(nullptr) {}
    // Runs the command handler as a menu item or button with this id would.
    void command(int id);
    Interactions* view() const { return interactions; }
    wxGLVolumeRender* canvas3D() const { return image3DCanvas; }
    wxGauge* gauge() const;
    DCMDataType* record() const { return data; }
    ControlVolume* marks() const;

protected:
    void CloseWindow(wxCloseEvent&) override {}
};

// Sends a mouse event of `type` at window pixel (x, y) (origin top left) to
// `canvas`, with the right button held or not.
void sendMouse(wxWindow* canvas, wxEventType type, int x, int y, bool rightDown);

// The main window on a 256 x 256 x 176 head phantom of (0.9375, 0.9375, 1.2) mm
// voxels, imported through the import command's own path, with one frame drawn.
struct PhantomScene {
    BenchWindow* window = nullptr;
    int centreX = 0, centreY = 0;  // centre of the 3D view, window pixels
    int headRadius = 0;            // pixels from the centre to the head's visible edge, along +x
    std::string seriesDir;

    // Writes the series into a scratch folder, which the destructor removes.
    PhantomScene();
    ~PhantomScene();
    // Repaints the 3D view now (its depth buffer then serves picking).
    void drawFrame();
};

// The main window on the real T1 of the shared data (sagittal-t1-mprage, from
// ORVO_TEST_DATA or ../shared/data), imported through the import command's own
// path with the noise threshold the import estimates, and one frame drawn.
// `ok` false when the series is absent.
struct RealT1Scene {
    BenchWindow* window = nullptr;
    bool ok = false;
    int centreX = 0, centreY = 0;  // the visible head's centroid, window pixels
    int headPixels = 0;            // pixels of the 3D view that show the head

    RealT1Scene();
    ~RealT1Scene();
    // Repaints the 3D view now (its depth buffer then serves picking).
    void drawFrame();
};

// main() of a benchmark program that needs a window: starts the toolkit with an
// active event loop, calls `setUp`, runs the benchmarks the command line asks
// for, then `tearDown`. Returns the process's exit status.
int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& setUp,
                        const std::function<void()>& tearDown);

#endif
