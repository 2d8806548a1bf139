// View panels of the main window: building and taking down the rendering
// pipeline around the current record, showing and hiding view groups, and the
// frame's size and paint handlers.
//
// Until the canvases exist the pipeline operations below have nothing to do:
// they keep the import commands' sequence intact without touching any view.
#include "ORVOMainWindow.h"

#include <wx/dcclient.h>

#include "glslDefs.h"

// ---------------------------------------------------------------------------
// Pipeline
// ---------------------------------------------------------------------------

// Empties the view sizers and deletes the interaction controller; there is no
// pipeline yet, so nothing is held.
void ORVOMainWindow::clearCanvas()
{
}

// Creates the interaction controller and the canvases for `data`; none yet.
void ORVOMainWindow::initPipeline()
{
}

// Places the canvases in their panels and binds the controls; none yet.
void ORVOMainWindow::initCanvas()
{
}

// The dispatcher's common tail: no views to redraw while there is no pipeline.
void ORVOMainWindow::RefreshViews()
{
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

bool ORVOMainWindow::EnableTF(bool state)
{
    m_checkHistogram->Enable(state);
    chkShowTF->Enable(state);
    m_choiceTFChannel->Enable(state);
    m_buttonTFReset->Enable(state);
    return true;
}

void ORVOMainWindow::EnableDependentControls(bool state)
{
    m_choicebook->Enable(state);
    m_buttonPaint->Enable(state);
    m_ButtonSaveORVOdata->Enable(state);
    m_menuFileSaveAs->Enable(state);
    m_buttonResetEraser->Enable(state);
    m_textNoiseThreshold->Enable(state);
    m_sliderNoiseThreshold->Enable(state);
    m_checkBoxEraser->Enable(state);
    m_ButtonZoomIn->Enable(state);
    m_ButtonZoomOut->Enable(state);
    m_ButtonEraser->Enable(state);
    m_sliderBrushSize->Enable(state);
    m_textBrushSize->Enable(state);
    m_checkBoxDraw3DCrosshair->Enable(state);
    m_bpButtonMaximize3D->Enable(state);
    m_bpButtonMaximizeTransversal->Enable(state);
    m_bpButtonMaximizeSagittal->Enable(state);
    m_bpButtonMaximizeCoronal->Enable(state);
    m_checkBoxDrawAxial->Enable(state);
    m_checkBoxClipAxial->Enable(state);
    m_checkBoxDrawSagittal->Enable(state);
    m_checkBoxClipSagittal->Enable(state);
    m_checkBoxDrawCoronal->Enable(state);
    m_checkBoxClipCoronal->Enable(state);
    m_staticTextChoiceCurvRef->Enable(state);
}

void ORVOMainWindow::showCanvas(int view, bool show)
{
    switch (view) {
    case orvoSAGITTAL:
        m_panel15->Show(show);
        break;
    case orvoCORONAL:
        m_panel16->Show(show);
        break;
    case orvoAXIAL:
        m_panel14->Show(show);
        break;
    case VOLUME3D:
        m_panel18->Show(show);
        break;
    case TRANSFERCANVAS: {
        // The group panel itself stays, so the frame keeps its row.
        wxWindow* group[] = {m_staticline8, chkShowTF, m_panelTF, m_staticText24, m_staticText25,
                             m_staticText31, m_checkHistogram, m_choiceTFChannel, m_buttonTFReset,
                             txt_tfY, txt_tfX, lbl_tfX, lbl_tfY};
        for (wxWindow* w : group)
            w->Show(show);
        break;
    }
    case CONTROLMENU:
        m_choicebook->Show(show);
        m_staticline7->Show(show);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Frame handlers
// ---------------------------------------------------------------------------

void ORVOMainWindow::OnSized(wxSizeEvent& WXUNUSED(event))
{
    Layout();
}

void ORVOMainWindow::OnPaintFrame(wxPaintEvent& WXUNUSED(event))
{
    // A paint handler must always create a wxPaintDC, even to draw nothing.
    wxPaintDC dc(this);
}

void ORVOMainWindow::OnClickAbout(wxCommandEvent& event)
{
    event.Skip();
}

void ORVOMainWindow::OnScroll(wxScrollEvent& event)
{
    event.Skip();
}

void ORVOMainWindow::OnTreeClick(wxTreeEvent& event)
{
    event.Skip();
}

void ORVOMainWindow::OnCheckbox(wxCommandEvent& event)
{
    event.Skip();
}

void ORVOMainWindow::OnChkShowTF(wxCommandEvent& event)
{
    event.Skip();
}
