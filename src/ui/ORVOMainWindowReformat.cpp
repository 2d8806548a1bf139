// Commands of curvilinear reformatting: crop, reset, depth slider and field, offset choice.
// The Paint command that starts a surface lives with the painting tool.
//
// The Depth slider counts depth codes: position v cuts away every voxel coded
// 1..v, that is everything the surface passed down to v codes (mmOfDepthCode)
// below the painted surface; the field beside it shows that depth in
// millimetres, one decimal.
#include "ORVOMainWindow.h"

#include <algorithm>
#include <cmath>

#include <wx/msgdlg.h>

#include "glslDefs.h"
#include "orvoControlVolume.h"
#include "orvoInteractions.h"
#include "orvoMarks.h"
#include "orvoReformat.h"
#include "wxGLVolumeRender.h"

bool ORVOMainWindow::DispatchReformatCommand(wxCommandEvent& event, bool* tail)
{
    ControlVolume* controlVolume = image3DCanvas ? image3DCanvas->getControlVolume() : nullptr;
    switch (event.GetId()) {
    case wxID_CurvilinearReformattingCrop:
        if (!interactions || !controlVolume || interactions->getSurfaceStatus() != Interactions::SURFACE_BUILT) {
            // Nothing is taken down: the painted marks stay, and the user can
            // paint again or try Crop once more.
            const wxString why = interactions ? interactions->surfaceProblem() : wxString();
            wxMessageBox(why.empty() ? _("There is no volume to slice.") : why, _("Curvilinear reformatting"),
                         wxOK | wxICON_INFORMATION, this);
            m_buttonPaint->Enable(interactions != nullptr);
            m_buttonCrop->Enable(interactions != nullptr);
            break;
        }
        sliceSurface(controlVolume);
        break;
    case wxID_CurvilinearReformattingReset:
        if (interactions) {
            interactions->ResetInteractionsBuffers();
            interactions->ClearInteractionPaintingBuffer(data);
            if (controlVolume) {
                controlVolume->clearChannel(DEPTH, 0);
                controlVolume->clearControlVolume(MARKUP, TAG002);
            }
            interactions->setInteractionMode(NONE);
        }
        m_buttonCurvilinearReformattingReset->Enable(false);
        m_buttonPaint->Enable(true);
        m_buttonCrop->Enable(false);
        m_staticTextSliderCurvRef->Enable(false);
        m_sliderCurvilinearReformattingDepth->Enable(false);
        m_sliderCurvilinearReformattingDepth->SetValue(0);
        m_textCurvilinearReformattingDepth->Enable(false);
        // Written without its text event, which would only set the slider to 0 again.
        m_textCurvilinearReformattingDepth->ChangeValue(depthText(0));
        break;
    case wxID_CurvilinearReformattingDepthText: {
        // Millimetres typed or pasted: the slider goes to the nearest code.
        double mm = 0.0;
        if (!m_textCurvilinearReformattingDepth->GetValue().ToCDouble(&mm) || !std::isfinite(mm))
            mm = 0.0;
        const float unit = data ? depthUnitMm(data->dim, data->space) : 0.f;
        const long code = unit > 0.f ? std::lround(mm * INT_FORMAT_BITS / unit) : 0;
        m_sliderCurvilinearReformattingDepth->SetValue(static_cast<int>(std::clamp<long>(
            code, m_sliderCurvilinearReformattingDepth->GetMin(), m_sliderCurvilinearReformattingDepth->GetMax())));
        break;
    }
    case wxID_CroppingType:
        // Vertices always move along their normals, whatever the choice.
        break;
    default:
        return false;
    }
    *tail = true;
    return true;
}

// The end of a change of the depth slider: the cut goes to the slider's
// depth, and the field shows it. The field is written without raising its
// text event, which would set the slider again.
bool ORVOMainWindow::DispatchReformatScroll(wxScrollEvent& event)
{
    if (event.GetId() != wxID_CurvilinearReformattingDepth)
        return false;
    const int value = std::clamp(event.GetPosition(), m_sliderCurvilinearReformattingDepth->GetMin(),
                                 m_sliderCurvilinearReformattingDepth->GetMax());
    if (interactions && data)
        interactions->setDepthOfSlicing(mmOfDepthCode(value, depthUnitMm(data->dim, data->space)));
    RefreshViews();
    m_textCurvilinearReformattingDepth->ChangeValue(depthText(value));
    m_sliderCurvilinearReformattingDepth->SetValue(value);
    return true;
}

// Slicing runs to completion here, and only the progress dialog repaints
// meanwhile: the image views are frozen, as a repaint of theirs takes longer
// than many steps of the slicing. The marks go without an upload of their
// own; slicing uploads once at its end.
void ORVOMainWindow::sliceSurface(ControlVolume* controlVolume)
{
    wxWindow* views[] = {image3DCanvas, axialCanvas, sagittalCanvas, coronalCanvas};
    for (wxWindow* view : views)
        if (view)
            view->Freeze();
    gauge_dialog->m_gaugeBar->SetValue(0);
    gauge_dialog->Show();
    gauge_dialog->Raise();
    interactions->setInteractionMode(REFORMATTING);
    controlVolume->clearChannel(DEPTH, 0);
    controlVolume->clearChannel(MARKUP, TAG002);
    interactions->ProcessCropping();
    interactions->setInteractionMode(NONE);
    // The surface is sliced once; other depths are explored with the slider.
    m_buttonCurvilinearReformattingReset->Enable(true);
    m_buttonPaint->Enable(false);
    m_buttonCrop->Enable(false);
    showSlicedDepths();
    gauge_dialog->Hide();
    for (wxWindow* view : views)
        if (view)
            view->Thaw();
}

// The slider spans the depth codes in the control volume (those of the last
// Crop, or of an opened data set), and starts with nothing cut.
void ORVOMainWindow::showSlicedDepths()
{
    size_t voxels = 0;
    if (data && data->controlVolume)
        if (ControlVolume* controlVolume = image3DCanvas ? image3DCanvas->getControlVolume() : nullptr)
            voxels = controlVolume->getVoxelCount();
    const UINT8 deepest = data ? largestChannelValue(data->controlVolume, voxels, DEPTH) : 0;
    m_sliderCurvilinearReformattingDepth->SetRange(0, std::max<int>(1, deepest));
    m_sliderCurvilinearReformattingDepth->SetValue(0);
    if (interactions)
        interactions->setDepthOfSlicing(0.f);
    m_textCurvilinearReformattingDepth->ChangeValue(depthText(0));
    m_staticTextSliderCurvRef->Enable(true);
    m_sliderCurvilinearReformattingDepth->Enable(true);
    m_textCurvilinearReformattingDepth->Enable(true);
}

// Millimetres below the painted surface at slider position `code`, one decimal.
wxString ORVOMainWindow::depthText(int code) const
{
    const float unit = data ? depthUnitMm(data->dim, data->space) : 0.f;
    return wxString::FromCDouble(mmOfDepthCode(code, unit), 1);
}
