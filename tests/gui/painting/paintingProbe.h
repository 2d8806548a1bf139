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

#include "viewsProbe.h"

class PaintingProbe : public ViewsProbe {
public:
    std::map<int, int> commandsSeen;  // identifier -> times OnButtonClick ran for it

    wxCheckBox* eraserBox() const { return m_checkBoxEraser; }
    wxSlider* brushSlider() const { return m_sliderBrushSize; }
    wxTextCtrl* brushField() const { return m_textBrushSize; }
    wxTextCtrl* noiseField() const { return m_textNoiseThreshold; }
    wxWindow* eraserButton() const { return m_ButtonEraser; }
    wxWindow* eraserReset() const { return m_buttonResetEraser; }
    wxWindow* paintButton() const { return m_buttonPaint; }

    wxWindow* control(const std::string& name) const
    {
        if (name == "Paint") return m_buttonPaint;
        if (name == "Crop") return m_buttonCrop;
        if (name == "ReformatReset") return m_buttonCurvilinearReformattingReset;
        if (name == "DepthLabel") return m_staticTextSliderCurvRef;
        if (name == "DepthSlider") return m_sliderCurvilinearReformattingDepth;
        if (name == "DepthField") return m_textCurvilinearReformattingDepth;
        ADD_FAILURE() << "no control named " << name;
        return nullptr;
    }

protected:
    void OnButtonClick(wxCommandEvent& event) override
    {
        ++commandsSeen[event.GetId()];
        ViewsProbe::OnButtonClick(event);
    }
};

// Buttons held during a mouse event (a bit set).
enum Held { NO_BUTTON = 0, LEFT_HELD = 1, MIDDLE_HELD = 2, RIGHT_HELD = 4 };

// One mouse event of `type` at window pixel (x, y) of `window`.
void sendMouse(wxWindow* window, wxEventType type, int x, int y, int held);

// A click of a button or check box as the toolkit reports it (the check box
// first takes its new state).
void clickButton(wxWindow* button);
void clickCheckBox(wxCheckBox* box);

// The end of a slider drag at `position`: the slider moves, then reports it.
void dragSliderTo(wxSlider* slider, int position);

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
