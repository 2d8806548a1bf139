// View panels of the main window: building and taking down the rendering
// pipeline around the current record, showing and hiding view groups, and the
// frame's size and paint handlers.
//
#include "ORVOMainWindow.h"

#include <array>
#include <cmath>

#include <wx/dcclient.h>

#include "glslDefs.h"
#include "orvoAboutInfo.h"
#include "orvoControlVolume.h"
#include "orvoDataFolder.h"
#include "orvoInteractions.h"
#include "orvoNoiseThreshold.h"
#include "orvoTransferCanvas.h"
#include "wxGLVolumeRender.h"

// ---------------------------------------------------------------------------
// Pipeline
// ---------------------------------------------------------------------------

namespace {

// Attributes of every canvas: RGBA, double buffered, 16-bit depth.
int canvasAttributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};

// Resizes `panel` by one pixel and back, so that it lays its new sizer out now.
void nudge(wxWindow* panel)
{
    const wxSize size = panel->GetSize();
    panel->SetSize(size.GetWidth() + 1, size.GetHeight());
    panel->SetSize(size);
}

}  // namespace

// Destroys the canvases through their sizers, then the interaction controller.
// The canvas pointers are cleared too, so nothing refers to a destroyed canvas
// between here and the next initPipeline.
void ORVOMainWindow::clearCanvas()
{
    wxBoxSizer* sizers[] = {sizerVolume3D, sizerAxial, sizerSagittal, sizerCoronal, sizerTF};
    for (wxBoxSizer* sizer : sizers)
        if (sizer)
            sizer->Clear(true);
    image3DCanvas = axialCanvas = sagittalCanvas = coronalCanvas = nullptr;
    transferCanvas = nullptr;
    delete interactions;
    interactions = nullptr;
}

// The canvases find "shaders/" in the data folder found at start-up, or, when
// none was set (a window built without the application's start-up), under the
// working directory of the start, as before.
void ORVOMainWindow::initPipeline()
{
    const std::string shaders = dataFolder().empty() ? pathcwd : dataFolder();
    interactions = new Interactions(data);
    image3DCanvas = new wxGLVolumeRender(m_panel3D, canvasAttributes, data, interactions, VOLUME3D, initializedGL,
                                         shaders);
    ++initializedGL;
    axialCanvas = new wxGLVolumeRender(m_panelAxial, canvasAttributes, data, interactions, orvoAXIAL, initializedGL,
                                       shaders);
    sagittalCanvas = new wxGLVolumeRender(m_panelSagittal, canvasAttributes, data, interactions, orvoSAGITTAL,
                                          initializedGL, shaders);
    coronalCanvas = new wxGLVolumeRender(m_panelCoronal, canvasAttributes, data, interactions, orvoCORONAL,
                                         initializedGL, shaders);
    transferCanvas = new TransferCanvas(m_panelTF, canvasAttributes, data, interactions,
                                        wxGLVolumeRender::getTFTextureID());
}

// The set-up after a new pipeline, step by step; the order matters: the
// controls are bound to the view state before it is reset, and the first
// frames are asked for last.
void ORVOMainWindow::initCanvas()
{
    placeViewCanvases();
    layOutViewPanels();
    initTransferFunctionEditor();
    initSliceScrollBars();
    registerViewControls();
    initNoiseSlider();
    initMeasurementTree();
    resetViewState();
    resetFileCommands();
    resetToolValues();
    interactions->RefreshCanvas(VOLUME3D);
    interactions->RefreshCanvas(TRANSFERCANVAS);
}

// Image canvases keep their aspect, centred; the editor fills its panel.
void ORVOMainWindow::placeViewCanvases()
{
    for (const ViewPlacement& v : viewPlacements()) {
        // wx 3.2 refuses a shaped item with a non-zero proportion in a box sizer
        // (assertion in wxSizerItem::InformFirstDirection), so the canvas sits
        // in one growing grid cell, which fills the panel, shaped and centred.
        wxFlexGridSizer* cell = new wxFlexGridSizer(1, 1, 0, 0);
        cell->AddGrowableRow(0);
        cell->AddGrowableCol(0);
        cell->Add(v.canvas, 1, wxSHAPED | wxALIGN_CENTER | wxALL, 0);
        v.sizer->Add(cell, 1, wxEXPAND | wxALL, 0);
        v.panel->SetSizer(v.sizer, false);
    }
    sizerTF->Add(transferCanvas, 1, wxEXPAND | wxALL, 0);
    m_panelTF->SetSizer(sizerTF, false);
}

// Each panel lays its new sizer out at once, 3D, axial, sagittal, coronal, editor.
void ORVOMainWindow::layOutViewPanels()
{
    for (const ViewPlacement& v : viewPlacements())
        nudge(v.panel);
    nudge(m_panelTF);
}

void ORVOMainWindow::initTransferFunctionEditor()
{
    transferCanvas->Init();
    EnableTF(true);
    transferCanvas->SetPointerToTextCtrl(txt_tfX, txt_tfY);
}

// Scroll bars over each plane's voxel count, and the total-slices boxes.
void ORVOMainWindow::initSliceScrollBars()
{
    const std::array<SliceControls, 3> planes = sliceControls();
    for (const SliceControls& p : planes) {
        p.bar->SetScrollbar(0, 0, p.range, 0);
        p.bar->Refresh();
    }
    for (const SliceControls& p : planes) {
        p.total->Clear();
        p.total->AppendText(wxString::Format("%i", p.bar->GetRange()));
    }
}

// The controls the view state writes to: per plane, then the dialogs and boxes.
void ORVOMainWindow::registerViewControls()
{
    for (const SliceControls& p : sliceControls()) {
        interactions->setScrollBar(p.index, p.bar);
        interactions->setStaticText(p.index, p.current, p.total);
    }
    interactions->setMeasurementsGrid(measurements_dialog->m_gridMeasurements);
    interactions->setProgressBar(gauge_dialog->m_gaugeBar);
    interactions->setBrushSizeTextCtrl(m_textBrushSize);
    interactions->setCurvilinearReformattingDepthTextCtrl(m_textCurvilinearReformattingDepth);
}

// The noise slider over the stored range (cut to what a slider can hold).
void ORVOMainWindow::initNoiseSlider()
{
    m_sliderNoiseThreshold->SetRange(0, largestNoiseThreshold(data->bits_stored));
    m_sliderNoiseThreshold->SetValue(noiseValue);
}

// Three empty groups under a hidden root, handed to the control volume.
void ORVOMainWindow::initMeasurementTree()
{
    ControlVolume* controlVolume = image3DCanvas->getControlVolume();
    m_treeCtrlMeasurementPoints->DeleteAllItems();
    const wxTreeItemId root = m_treeCtrlMeasurementPoints->AddRoot(_("Root"));
    controlVolume->setTreeCtrl(m_treeCtrlMeasurementPoints);
    controlVolume->setPORTreeId(m_treeCtrlMeasurementPoints->AppendItem(root, _("Points of Reference")));
    controlVolume->setPOITreeId(m_treeCtrlMeasurementPoints->AppendItem(root, _("Points of Interest")));
    controlVolume->setLINETreeId(m_treeCtrlMeasurementPoints->AppendItem(root, _("Lines")));
}

// The new canvases start with every plane neither drawn nor clipping; the
// ticks the user left on are applied again, as the Box tick is, so that each
// box says what the views do.
void ORVOMainWindow::resetViewState()
{
    interactions->resetTransformations();
    interactions->setBoundingBox(m_BoundBox->GetValue());
    image3DCanvas->getControlVolume()->setBrushSize(static_cast<UINT8>(m_sliderBrushSize->GetValue()));
    const struct {
        int plane;
        wxCheckBox* draw;
        wxCheckBox* clip;
    } ticks[] = {{orvoAXIAL, m_checkBoxDrawAxial, m_checkBoxClipAxial},
                 {orvoSAGITTAL, m_checkBoxDrawSagittal, m_checkBoxClipSagittal},
                 {orvoCORONAL, m_checkBoxDrawCoronal, m_checkBoxClipCoronal}};
    for (const auto& t : ticks) {
        wxGLVolumeRender::setDrawPlaneSide1(t.plane, t.draw->GetValue());
        wxGLVolumeRender::setClippingPlaneSide1(t.plane, t.clip->GetValue());
    }
    wxGLVolumeRender::setDraw3DCrosshair(m_checkBoxDraw3DCrosshair->GetValue());
}

// Menus and buttons; the import and open commands enable Save again.
void ORVOMainWindow::resetFileCommands()
{
    m_menuFileOpen->Enable(true);
    m_menuImportDICOMfile->Enable(true);
    m_menuImportDICOMDirectory->Enable(true);
    m_menuFileExit->Enable(true);
    m_menuFileSaveAs->Enable(false);
    m_ButtonOpenORVOdata->Enable(true);
    m_ButtonImportDICOMfile->Enable(true);
    m_ButtonSaveORVOdata->Enable(false);
    m_BoundBox->Enable(true);
    chkShowTF->Enable(true);
}

// Noise threshold and reformatting depth back to their start values. The new
// view state has no surface and is in no tool's mode: reformatting starts
// over at Paint (which the import and open commands enable or not) and the
// eraser is off.
void ORVOMainWindow::resetToolValues()
{
    m_textNoiseThreshold->ChangeValue(wxString::Format("%i", noiseValue));
    interactions->setNoiseThreshold(static_cast<UINT32>(noiseValue));
    interactions->setDepthOfSlicing(0);
    m_sliderCurvilinearReformattingDepth->SetValue(0);
    m_textCurvilinearReformattingDepth->Clear();
    m_buttonCurvilinearReformattingReset->Enable(false);
    m_buttonCrop->Enable(false);
    m_staticTextSliderCurvRef->Enable(false);
    m_sliderCurvilinearReformattingDepth->Enable(false);
    m_textCurvilinearReformattingDepth->Enable(false);
    showInteractionMode();
}

std::array<ORVOMainWindow::ViewPlacement, 4> ORVOMainWindow::viewPlacements()
{
    return {{{image3DCanvas, sizerVolume3D, m_panel3D},
             {axialCanvas, sizerAxial, m_panelAxial},
             {sagittalCanvas, sizerSagittal, m_panelSagittal},
             {coronalCanvas, sizerCoronal, m_panelCoronal}}};
}

std::array<ORVOMainWindow::SliceControls, 3> ORVOMainWindow::sliceControls()
{
    return {{{orvoAXIAL, m_scrollBarAxial, m_textCtrlTransversalCurrentSlice, m_textCtrlTransversalTotalSlices,
              interactions->sliceCount(orvoAXIAL)},
             {orvoSAGITTAL, m_scrollBarSagittal, m_textCtrlSagittalCurrentSlice, m_textCtrlSagittalTotalSlices,
              interactions->sliceCount(orvoSAGITTAL)},
             {orvoCORONAL, m_scrollBarCoronal, m_textCtrlCoronalCurrentSlice, m_textCtrlCoronalTotalSlices,
              interactions->sliceCount(orvoCORONAL)}}};
}

// The dispatcher's common tail: the image views when the frame is shown, and
// always the editor (whose repaint uploads the colour table).
void ORVOMainWindow::RefreshViews()
{
    if (!interactions)
        return;
    if (IsShown())
        interactions->RefreshCanvas(VOLUME3D);
    interactions->RefreshCanvas(TRANSFERCANVAS);
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

// Only the eraser has a control that shows a mode: its tick.
void ORVOMainWindow::showInteractionMode()
{
    m_checkBoxEraser->SetValue(interactions && interactions->getInteractionMode() == ERASER);
}

bool ORVOMainWindow::volumeLoaded() const
{
    return data && data->rawData && data->buffer_length > 0 && data->dim[0] > 0 && data->dim[1] > 0 &&
           data->dim[2] > 0;
}

bool ORVOMainWindow::EnableTF(bool state)
{
    m_checkHistogram->Enable(state);
    chkShowTF->Enable(state);
    m_choiceTFChannel->Enable(state);
    m_buttonTFReset->Enable(state);
    return true;
}

// Save needs voxels: an import that read nothing leaves it disabled.
void ORVOMainWindow::EnableDependentControls(bool state)
{
    m_choicebook->Enable(state);
    m_buttonPaint->Enable(state);
    m_ButtonSaveORVOdata->Enable(state && volumeLoaded());
    m_menuFileSaveAs->Enable(state && volumeLoaded());
    m_menuFileExportImage->Enable(state);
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
    // The layout pass puts every view group back in its own slot: a maximised
    // view is laid over the left part again.
    for (int view = orvoSAGITTAL; view <= VOLUME3D; ++view)
        if (isFullScreen[view])
            placeMaximised(view);
}

void ORVOMainWindow::OnPaintFrame(wxPaintEvent& WXUNUSED(event))
{
    // A paint handler must always create a wxPaintDC, even to draw nothing:
    // it validates the damaged area.
    wxPaintDC dc(this);
    if (!IsShown())
        return;
    Update();
}

// ---------------------------------------------------------------------------
// Maximise and restore
// ---------------------------------------------------------------------------

void ORVOMainWindow::toggleFullScreen(int view)
{
    wxPanel* groups[] = {m_panel15, m_panel16, m_panel14, m_panel18};  // by view index 0..3
    if (view < orvoSAGITTAL || view > VOLUME3D)
        return;
    wxPanel* group = groups[view];
    // Every other view group, and the editor and tool book, in the order
    // axial, sagittal, coronal, 3D, editor, tool book.
    const int order[] = {orvoAXIAL, orvoSAGITTAL, orvoCORONAL, VOLUME3D, TRANSFERCANVAS, CONTROLMENU};
    const bool maximise = !isFullScreen[view];
    for (int other : order)
        if (other != view)
            showCanvas(other, !maximise);

    if (view == VOLUME3D) {
        if (maximise) {
            lastSize = group->GetSize();
            lastPosition = group->GetPosition();
            placeMaximised(view);
        } else {
            group->SetSize(lastSize);
            group->SetPosition(lastPosition);
        }
    } else if (maximise) {
        placeMaximised(view);
    } else {
        group->SetSize(-1, -1);
        group->SetPosition(wxPoint(-1, -1));
    }
    // Set before the size event of a restore, whose handler re-places only
    // the views still flagged.
    isFullScreen[view] = maximise;
    if (!maximise)
        SendSizeEvent();
}

// Lays maximised view 0..3 over the left part of the frame.
void ORVOMainWindow::placeMaximised(int view)
{
    wxPanel* groups[] = {m_panel15, m_panel16, m_panel14, m_panel18};  // by view index 0..3
    wxPanel* group = groups[view];
    group->SetSize(m_panel181->GetSize());
    group->SetPosition(m_panel181->GetPosition());
    if (view != VOLUME3D && group->GetSizer())
        m_panel181->SetSize(group->GetSizer()->GetMinSize());
}

// ---------------------------------------------------------------------------
// View commands of the check boxes, scroll bars, tree and Help menu
// ---------------------------------------------------------------------------

wxAboutDialogInfo orvoAboutInfo()
{
    wxAboutDialogInfo info;
    info.SetName(wxT("ORVO Volume Rendering"));
    info.SetVersion(wxT("1.0 Beta"));
    info.SetDescription(
        _("ORVO uses advanced technology of Direct Volume Rendering based on GPU\nproviding an interactive "
          "interface for diagnosing of cortical lesions in the human brain.\nIt comprises planar and "
          "curvilinear cropping, erasing\nof samples 3D, length measurements and customizable 1D transfer "
          "functon.\n"));
    info.SetCopyright(wxT("(C) The ORVO developers"));
    info.SetWebSite(wxT("https://example.org/orvo"), wxEmptyString);
    info.AddDeveloper(wxT("Ana Placeholder"));
    info.AddDeveloper(wxT("Bruno Example"));
    info.AddDeveloper(wxT("Carla Sample"));
    return info;
}

void ORVOMainWindow::OnClickAbout(wxCommandEvent& WXUNUSED(event))
{
    wxAboutBox(orvoAboutInfo(), this);
}

// Slice scroll bars report every step (thumb track, arrows, page, release) and
// move their plane to the position the event carries; the tool sliders belong
// to their topics. Before the first import there is no view state: nothing.
void ORVOMainWindow::OnScroll(wxScrollEvent& event)
{
    int plane = -1;
    switch (event.GetId()) {
    case wxID_ScrollAxial:    plane = orvoAXIAL; break;
    case wxID_ScrollSagittal: plane = orvoSAGITTAL; break;
    case wxID_ScrollCoronal:  plane = orvoCORONAL; break;
    default:
        if (!DispatchToolScroll(event))
            DispatchReformatScroll(event);
        return;
    }
    if (interactions)
        interactions->setSlicingPlanePosition(plane, event.GetPosition());
}

// Not skipped: the frame's event table names this handler too, and a skipped
// selection would reach it a second time.
void ORVOMainWindow::OnTreeClick(wxTreeEvent& event)
{
    if (event.GetId() == wxID_treeCtrl && interactions)
        interactions->TreeClick(event);
}

// The flags are class-wide and read by the 3D view at its next frame, which
// every check box asks for.
void ORVOMainWindow::OnCheckbox(wxCommandEvent& event)
{
    const bool on = event.IsChecked();
    switch (event.GetId()) {
    case wxID_BoundingBox:
        if (interactions)
            interactions->setBoundingBox(m_BoundBox->GetValue());
        break;
    case wxID_Draw3DCrosshair: wxGLVolumeRender::setDraw3DCrosshair(on); break;
    case wxID_DrawAxial:       wxGLVolumeRender::setDrawPlaneSide1(orvoAXIAL, on); break;
    case wxID_DrawSagittal:    wxGLVolumeRender::setDrawPlaneSide1(orvoSAGITTAL, on); break;
    case wxID_DrawCoronal:     wxGLVolumeRender::setDrawPlaneSide1(orvoCORONAL, on); break;
    case wxID_ClipAxial:       wxGLVolumeRender::setClippingPlaneSide1(orvoAXIAL, on); break;
    case wxID_ClipSagittal:    wxGLVolumeRender::setClippingPlaneSide1(orvoSAGITTAL, on); break;
    case wxID_ClipCoronal:     wxGLVolumeRender::setClippingPlaneSide1(orvoCORONAL, on); break;
    default:                   break;
    }
    if (interactions)
        interactions->RefreshCanvas(VOLUME3D);
}

// Asks for no redraw of its own; the view state's setter repaints the editor,
// the only view that reads the flag.
void ORVOMainWindow::OnChkShowTF(wxCommandEvent& WXUNUSED(event))
{
    if (interactions)
        interactions->setShowTFChannel(chkShowTF->GetValue());
}
