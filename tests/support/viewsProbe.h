// A main window that exposes the pipeline it builds, plus helpers to read back
// what a canvas shows. The close handler is replaced so that a test never ends
// the process.
#ifndef ORVO_TEST_VIEWS_PROBE_H
#define ORVO_TEST_VIEWS_PROBE_H

#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>

#include <wx/glcanvas.h>

#include "ORVOMainWindow.h"
#include "orvoControlVolume.h"
#include "orvoInteractions.h"
#include "orvoTransferCanvas.h"
#include "wxGLVolumeRender.h"

class ViewsProbe : public ORVOMainWindow {
public:
    ViewsProbe() : ORVOMainWindow(nullptr) {}

    // The canvas of view 0..3 (sagittal, coronal, axial, 3D).
    wxGLVolumeRender* canvas(int view) const
    {
        switch (view) {
        case orvoSAGITTAL: return sagittalCanvas;
        case orvoCORONAL: return coronalCanvas;
        case orvoAXIAL: return axialCanvas;
        default: return image3DCanvas;
        }
    }
    TransferCanvas* editor() const { return transferCanvas; }
    Interactions* view() const { return interactions; }
    DCMDataType* record() const { return data; }
    int glCount() const { return initializedGL; }
    bool fullScreen(int v) const { return isFullScreen[v]; }
    ControlVolume* controlVolume() const { return image3DCanvas ? image3DCanvas->getControlVolume() : nullptr; }

    wxScrollBar* scrollBar(int plane) const
    {
        return plane == orvoSAGITTAL ? m_scrollBarSagittal : plane == orvoCORONAL ? m_scrollBarCoronal : m_scrollBarAxial;
    }
    wxTextCtrl* currentBox(int plane) const
    {
        return plane == orvoSAGITTAL   ? m_textCtrlSagittalCurrentSlice
               : plane == orvoCORONAL ? m_textCtrlCoronalCurrentSlice
                                      : m_textCtrlTransversalCurrentSlice;
    }
    wxTextCtrl* totalBox(int plane) const
    {
        return plane == orvoSAGITTAL   ? m_textCtrlSagittalTotalSlices
               : plane == orvoCORONAL ? m_textCtrlCoronalTotalSlices
                                      : m_textCtrlTransversalTotalSlices;
    }
    wxPanel* group(int v) const
    {
        wxPanel* groups[] = {m_panel15, m_panel16, m_panel14, m_panel18};
        return groups[v];
    }
    wxPanel* viewPanel(int v) const
    {
        wxPanel* panels[] = {m_panelSagittal, m_panelCoronal, m_panelAxial, m_panel3D};
        return panels[v];
    }
    wxSlider* noiseSlider() const { return m_sliderNoiseThreshold; }
    wxTreeCtrl* tree() const { return m_treeCtrlMeasurementPoints; }
    wxChoicebook* toolBook() const { return m_choicebook; }
    wxPanel* editorPanel() const { return m_panelTF; }
    // The left part of the frame (tool book, 3D group, editor), which a
    // maximised view covers.
    wxPanel* leftPart() const { return m_panel181; }
    wxWindow* dependentControl() const { return m_ButtonZoomIn; }
    wxCheckBox* showTF() const { return chkShowTF; }

    // Runs a command as its menu item or button would.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        OnButtonClick(event);
    }

protected:
    void CloseWindow(wxCloseEvent&) override {}
};

// One frame of a canvas, RGB, rows from the top.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
    int grey(int x, int y) const { const uint8_t* p = at(x, y); return (p[0] + p[1] + p[2]) / 3; }
};

// The part of a slice view's frame that its image covers: the rows and
// columns in which enough pixels differ from the views' clear grey (128) that
// the patient letters at the edges do not count. Empty when none.
PixelRect findDrawnImage(const Frame& frame);

// Repaints `canvas` now and reads back what it shows.
Frame grabFrame(wxGLCanvas* canvas);
// The build folder (the parent of the test program's folder), where tests
// leave pictures for people to look at.
std::string picturesFolder();
// Writes frames side by side as one PNG (for people to look at).
bool saveFrames(const std::string& path, const std::vector<Frame>& frames);
// Imports a synthetic head phantom folder written under `dir`; the phantom geometry
// is the default one of the support writer.
std::string writePhantomFolder(const std::string& dir);

#endif
