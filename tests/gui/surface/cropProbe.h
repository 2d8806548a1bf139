// The main window as the reformatting tests drive it: its reformatting
// controls, synthesised right-button strokes over the 3D view, and the
// control-volume channels.
#ifndef ORVO_TEST_CROP_PROBE_H
#define ORVO_TEST_CROP_PROBE_H

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "syntheticEvents.h"
#include "viewsProbe.h"

class CropProbe : public ViewsProbe {
public:
    wxButton* paintButton() const { return m_buttonPaint; }
    wxButton* resetButton() const { return m_buttonCurvilinearReformattingReset; }
    wxButton* cropButton() const { return m_buttonCrop; }
    wxStaticText* depthLabel() const { return m_staticTextSliderCurvRef; }
    wxSlider* depthSlider() const { return m_sliderCurvilinearReformattingDepth; }
    wxTextCtrl* depthField() const { return m_textCurvilinearReformattingDepth; }
    wxChoice* offsetChoice() const { return m_choiceCurvRefCropMode; }
    wxDialog* gaugeDialog() const { return gauge_dialog; }
    wxGauge* gauge() const { return gauge_dialog->m_gaugeBar; }

    // The reformatting controls that are enabled, named in the order Reset,
    // Paint, Crop, depth label, depth slider, depth field; ", " between names.
    std::string enabledControls() const;

    // The end of a change of the depth slider, as the toolkit reports it.
    void moveDepthSlider(int value);

    // A right-button stroke over the 3D view through the given window pixels:
    // press at the first, one drag event per point, release at the last.
    void rightStroke(const std::vector<wxPoint>& points);
};

using synthetic::circlePoints;

// The box of curvilinear reformatting that says why there is nothing to slice
// (caption "Curvilinear reformatting", OK only), its text holding `words`;
// answered with OK.
class ExpectReformatBox : public wxExpectModalBase<wxMessageDialog, ExpectReformatBox> {
public:
    explicit ExpectReformatBox(const std::string& words) : words(words) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        EXPECT_EQ(box->GetCaption().utf8_string(), "Curvilinear reformatting");
        EXPECT_NE(box->GetMessage().utf8_string().find(words), std::string::npos) << box->GetMessage();
        EXPECT_TRUE(box->GetMessageDialogStyle() & wxOK);
        EXPECT_FALSE(box->GetMessageDialogStyle() & (wxCANCEL | wxYES_NO));
        return wxID_OK;
    }

private:
    std::string words;
};

// Number of voxels whose byte in `channel` is `value` / is not 0.
size_t countMarks(const DCMDataType* data, int channel, UINT8 value);
size_t countNonZeroMarks(const DCMDataType* data, int channel);
// The byte of voxel (x, y, z) in `channel`.
UINT8 markAt(const DCMDataType* data, unsigned x, unsigned y, unsigned z, int channel);

#endif
