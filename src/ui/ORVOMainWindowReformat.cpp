// Commands of curvilinear reformatting: crop, reset, depth slider and field, offset choice.
// The Paint command that starts a surface lives with the painting tool.
#include "ORVOMainWindow.h"

#include <cstdlib>

#include "glslDefs.h"
#include "orvoControlVolume.h"
#include "orvoInteractions.h"
#include "wxGLVolumeRender.h"

namespace {

// The depth slider's fraction is offset by this many positions, so that its
// first position already cuts a little below the surface.
const int DEPTH_SLIDER_OFFSET = 10;

}  // namespace

bool ORVOMainWindow::DispatchReformatCommand(wxCommandEvent& event, bool* tail)
{
    ControlVolume* controlVolume = image3DCanvas ? image3DCanvas->getControlVolume() : nullptr;
    switch (event.GetId()) {
    case wxID_CurvilinearReformattingCrop:
        // Slicing runs to completion here; the dialog's gauge is repainted by
        // the slicing itself, as no events are processed meanwhile.
        gauge_dialog->Show();
        gauge_dialog->Raise();
        if (interactions) {
            interactions->setInteractionMode(REFORMATTING);
            if (controlVolume) {
                controlVolume->clearControlVolume(DEPTH, 0);
                controlVolume->clearControlVolume(MARKUP, TAG002);
            }
            interactions->ProcessCropping();
            interactions->setInteractionMode(NONE);
        }
        // The surface is sliced once; other depths are explored with the slider.
        m_buttonCurvilinearReformattingReset->Enable(true);
        m_buttonPaint->Enable(false);
        m_buttonCrop->Enable(false);
        m_staticTextSliderCurvRef->Enable(true);
        m_sliderCurvilinearReformattingDepth->Enable(true);
        m_textCurvilinearReformattingDepth->Enable(true);
        gauge_dialog->Hide();
        break;
    case wxID_CurvilinearReformattingReset:
        if (interactions) {
            interactions->ResetInteractionsBuffers();
            interactions->ClearInteractionPaintingBuffer(data);
            if (controlVolume) {
                controlVolume->clearControlVolume(DEPTH, 0);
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
        m_textCurvilinearReformattingDepth->ChangeValue("0");
        break;
    case wxID_CurvilinearReformattingDepthText:
        // Leading decimal digits, 0 without any; the slider keeps its range.
        m_sliderCurvilinearReformattingDepth->SetValue(
            std::atoi(m_textCurvilinearReformattingDepth->GetValue().utf8_str()));
        break;
    case wxID_CroppingType:
        // Vertices always move along their normals, whatever the choice.
        break;
    default:
        return false;
    }
    *tail = true;
    return true;
}

// The end of a change of the depth slider: the uniform takes the slider's
// fraction of MAX_DEPTH, and the field shows the position. The field is
// written without raising its text event, which would set the slider again.
bool ORVOMainWindow::DispatchReformatScroll(wxScrollEvent& event)
{
    if (event.GetId() != wxID_CurvilinearReformattingDepth)
        return false;
    const int value = event.GetPosition();
    const int low = m_sliderCurvilinearReformattingDepth->GetMin();
    const int high = m_sliderCurvilinearReformattingDepth->GetMax();
    if (interactions && high > low) {
        const float depth = static_cast<float>(value - low + DEPTH_SLIDER_OFFSET) / static_cast<float>(high - low);
        interactions->setDepthOfSlicing(depth);
    }
    RefreshViews();
    m_textCurvilinearReformattingDepth->ChangeValue(wxString::Format("%i", value));
    m_sliderCurvilinearReformattingDepth->SetValue(value);
    return true;
}
