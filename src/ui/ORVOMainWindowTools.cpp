// Commands of the painting and eraser tools, brush size and noise threshold.
#include "ORVOMainWindow.h"

#include <algorithm>
#include <cstdlib>

#include "glslDefs.h"
#include "orvoControlVolume.h"
#include "orvoInteractions.h"
#include "wxGLVolumeRender.h"

namespace {

// The eraser's mode follows its check box.
void setEraserMode(Interactions* interactions, const wxCheckBox* box)
{
    if (interactions)
        interactions->setInteractionMode(box->GetValue() ? ERASER : NONE);
}

}  // namespace

bool ORVOMainWindow::DispatchToolCommand(wxCommandEvent& event, bool* tail)
{
    ControlVolume* controlVolume = image3DCanvas ? image3DCanvas->getControlVolume() : nullptr;
    switch (event.GetId()) {
    case wxID_CurvilinearReformattingPaint:
        // One stroke then builds the surface; Crop follows it, and the depth
        // controls wait until there is something to slice.
        m_buttonCurvilinearReformattingReset->Enable(true);
        m_buttonPaint->Enable(false);
        m_buttonCrop->Enable(true);
        m_staticTextSliderCurvRef->Enable(false);
        m_sliderCurvilinearReformattingDepth->Enable(false);
        m_textCurvilinearReformattingDepth->Enable(false);
        if (interactions && data) {
            interactions->LoadInteractionVolume(data);
            interactions->setInteractionMode(PAINTING);
            interactions->ResetInteractionsBuffers();
            // A stroke that leaves nothing to slice has said why in a box;
            // Paint is offered again, and Crop stays on.
            interactions->setSurfaceHandler([this](bool built) {
                if (!built)
                    m_buttonPaint->Enable(true);
            });
        }
        break;
    case wxID_Eraser:
        setEraserMode(interactions, m_checkBoxEraser);
        break;
    case wxID_ButtonEraser:
        // Setting the box programmatically raises no event of its own.
        m_checkBoxEraser->SetValue(!m_checkBoxEraser->GetValue());
        setEraserMode(interactions, m_checkBoxEraser);
        break;
    case wxID_ResetEraser:
        if (controlVolume)
            controlVolume->clearControlVolume(MARKUP, TAG001);
        break;
    case wxID_BrushSizeText:
        // Leading decimal digits, 0 without any; the slider keeps its range.
        m_sliderBrushSize->SetValue(std::atoi(m_textBrushSize->GetValue().utf8_str()));
        break;
    default:
        return false;
    }
    *tail = true;
    return true;
}

// Sliders report the end of a change only. The brush field is written without
// raising its text event, which would set the slider a second time.
bool ORVOMainWindow::DispatchToolScroll(wxScrollEvent& event)
{
    switch (event.GetId()) {
    case wxID_BrushSize: {
        const int size = std::clamp(event.GetPosition(), m_sliderBrushSize->GetMin(), m_sliderBrushSize->GetMax());
        if (image3DCanvas && image3DCanvas->getControlVolume())
            image3DCanvas->getControlVolume()->setBrushSize(static_cast<UINT8>(size));
        m_textBrushSize->ChangeValue(wxString::Format("%i", size));
        m_sliderBrushSize->SetValue(size);
        return true;
    }
    case wxID_NoiseThreshold: {
        const int value = std::max(event.GetPosition(), 0);
        m_textNoiseThreshold->ChangeValue(wxString::Format("%i", value));
        if (interactions)
            interactions->setNoiseThreshold(static_cast<UINT32>(value));
        return true;
    }
    default:
        return false;
    }
}
