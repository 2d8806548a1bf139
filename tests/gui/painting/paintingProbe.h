// A main window that exposes the tool controls, counts the commands that
// reach its button handler, and helpers that drive the controls and the 3D
// canvas with events built here and sent through each window's own handler,
// the way the toolkit delivers them.
#ifndef ORVO_TEST_PAINTING_PROBE_H
#define ORVO_TEST_PAINTING_PROBE_H

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "syntheticEvents.h"
#include "viewsProbe.h"

using synthetic::sendMouse;

class PaintingProbe : public ViewsProbe {
public:
    std::map<int, int> commandsSeen;  // identifier -> times OnButtonClick ran for it

    wxTextCtrl* brushField() const { return m_textBrushSize; }
    wxWindow* eraserReset() const { return m_buttonResetEraser; }
    wxWindow* paintButton() const { return m_buttonPaint; }

protected:
    void OnButtonClick(wxCommandEvent& event) override
    {
        ++commandsSeen[event.GetId()];
        ViewsProbe::OnButtonClick(event);
    }
};

// The control volume's texture (unit 2) as the card holds it, RGBA per voxel.
std::vector<unsigned char> controlTexture(const DCMDataType* data);

// Voxels whose channel `channel` holds `value`, in a control-volume array.
size_t countMarks(const unsigned char* marks, size_t voxels, int channel, unsigned char value);

// What the screen shows over `window` (the X server's picture, with any
// drawing made over a GL frame), RGB, rows from the top; empty if unreadable.
// Read by another X client (ImageMagick's import): reading the screen from
// this process stops later client drawing from reaching it under GTK 3.
Frame screenOf(wxWindow* window);

// Fixture: the head phantom (64 x 64 x 48 voxels of 1 mm) shown once per test
// suite; every test starts in mode NONE, without marks, the eraser box
// unchecked, brush 1 mm, the crosshair off and a fresh frame.
class ToolsWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static wxGLVolumeRender* canvas3D() { return window->canvas(VOLUME3D); }
    static Interactions* view() { return window->view(); }
    static DCMDataType* data() { return window->record(); }
    static size_t voxels() { return static_cast<size_t>(data()->dim[0]) * data()->dim[1] * data()->dim[2]; }
    static size_t marks(unsigned char tag) { return countMarks(data()->controlVolume, voxels(), MARKUP, tag); }
    // Width and height of the 3D view's last frame.
    static int width() { return view()->getViewport(VOLUME3D)[2]; }
    static int height() { return view()->getViewport(VOLUME3D)[3]; }

    static PaintingProbe* window;
};

#endif
