/*
 * Gives the layout tests access to the main window's controls by member name, and keeps one window
 * that tests can share. One macro list is expanded twice, into a map from name to accessor and
 * into an ordered list of names, so the two hold the same members. The shared window is built on
 * first request; a test environment registered during static initialisation destroys it after the
 * last test, before removing the help provider.
 */
#include "layoutProbe.h"

#include <map>

#include <gtest/gtest.h>

#include <wx/cshelp.h>
#include <wx/utils.h>

#include "guiSupport.h"

// Every window member of the layout, in declaration order.
#define ORVO_LAYOUT_MEMBERS(X) \
    X(m_ButtonOpenORVOdata) \
    X(m_ButtonImportDICOMfile) \
    X(m_ButtonSaveORVOdata) \
    X(m_staticline1) \
    X(m_ButtonZoomIn) \
    X(m_ButtonZoomOut) \
    X(m_staticline12) \
    X(m_ButtonEraser) \
    X(m_staticline11) \
    X(m_staticText271) \
    X(m_sliderBrushSize) \
    X(m_textBrushSize) \
    X(m_staticText2711) \
    X(m_staticline111) \
    X(m_staticline3) \
    X(m_panel181) \
    X(m_choicebook) \
    X(m_panelCurvRefThumb) \
    X(m_buttonPaint) \
    X(m_buttonCurvilinearReformattingReset) \
    X(m_buttonCrop) \
    X(m_staticTextSliderCurvRef) \
    X(m_sliderCurvilinearReformattingDepth) \
    X(m_textCurvilinearReformattingDepth) \
    X(m_staticText27111) \
    X(m_staticTextChoiceCurvRef) \
    X(m_choiceCurvRefCropMode) \
    X(m_staticText17) \
    X(m_panelMeasureThumb) \
    X(m_buttonNewPOR) \
    X(m_buttonNewPOI) \
    X(m_treeCtrlMeasurementPoints) \
    X(m_buttonNewLine) \
    X(m_buttonDeleteMeasurementPoint) \
    X(m_buttonMeasurementTable) \
    X(m_staticText16) \
    X(m_panelEraserSetup) \
    X(m_checkBoxEraser) \
    X(m_buttonResetEraser) \
    X(m_staticline9) \
    X(m_staticText301) \
    X(m_textNoiseThreshold) \
    X(m_sliderNoiseThreshold) \
    X(m_staticline7) \
    X(m_panel18) \
    X(m_panel3DTopBar) \
    X(m_staticText3D1) \
    X(m_choice2) \
    X(m_staticText3DX) \
    X(m_staticText3DY) \
    X(m_staticText3DZ) \
    X(m_BoundBox) \
    X(m_checkBoxDraw3DCrosshair) \
    X(m_bpButtonMaximize3D) \
    X(m_panel3D) \
    X(m_staticline8) \
    X(m_panelGroupTF) \
    X(m_staticText24) \
    X(m_checkHistogram) \
    X(chkShowTF) \
    X(m_staticText25) \
    X(m_staticText31) \
    X(m_choiceTFChannel) \
    X(m_buttonTFReset) \
    X(lbl_tfX) \
    X(txt_tfX) \
    X(lbl_tfY) \
    X(txt_tfY) \
    X(m_panelTF) \
    X(m_panel14) \
    X(m_panelTransversalTopBar) \
    X(m_staticTextTransversal1) \
    X(m_staticTextTransversal2) \
    X(m_textCtrlTransversalCurrentSlice) \
    X(m_staticText311) \
    X(m_textCtrlTransversalTotalSlices) \
    X(m_checkBoxDrawAxial) \
    X(m_checkBoxClipAxial) \
    X(m_bpButtonMaximizeTransversal) \
    X(m_panelAxial) \
    X(m_scrollBarAxial) \
    X(m_panel15) \
    X(m_panelSagittalTopBar) \
    X(m_staticTextSagittal1) \
    X(m_staticTextSagittal2) \
    X(m_textCtrlSagittalCurrentSlice) \
    X(m_staticText27) \
    X(m_textCtrlSagittalTotalSlices) \
    X(m_checkBoxDrawSagittal) \
    X(m_checkBoxClipSagittal) \
    X(m_bpButtonMaximizeSagittal) \
    X(m_panelSagittal) \
    X(m_scrollBarSagittal) \
    X(m_panel16) \
    X(m_panelCoronalTopBar) \
    X(m_staticTextCoronal1) \
    X(m_staticTextCoronal2) \
    X(m_textCtrlCoronalCurrentSlice) \
    X(m_staticText30) \
    X(m_textCtrlCoronalTotalSlices) \
    X(m_checkBoxDrawCoronal) \
    X(m_checkBoxClipCoronal) \
    X(m_bpButtonMaximizeCoronal) \
    X(m_panelCoronal) \
    X(m_scrollBarCoronal) \
    X(m_statusBar)

// An unknown name gives a callable that returns null, not an empty std::function, so the result
// can be invoked either way and the caller tests the pointer.
LayoutProbe::Control LayoutProbe::control(const std::string& member)
{
// For m_panel3D this expands to {"m_panel3D", a lambda returning p.m_panel3D}. A name in the list
// that is no member of the window, or no wxWindow, stops the build. The lambdas sit inside a
// member function, which is what lets them read protected members.
#define ORVO_ENTRY(m) {#m, [](LayoutProbe& p) -> wxWindow* { return p.m; }},
    static const std::map<std::string, Control> members = {ORVO_LAYOUT_MEMBERS(ORVO_ENTRY)};
#undef ORVO_ENTRY
    const auto found = members.find(member);
    if (found == members.end())
        return [](LayoutProbe&) -> wxWindow* { return nullptr; };
    return found->second;
}

const std::vector<std::string>& LayoutProbe::controlMembers()
{
#define ORVO_NAME(m) #m,
    static const std::vector<std::string> names = {ORVO_LAYOUT_MEMBERS(ORVO_NAME)};
#undef ORVO_NAME
    return names;
}

namespace {

// Null until the first sharedWindow() call and again after TearDown.
LayoutProbe* shared = nullptr;

class SharedWindowCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (shared)
            destroyWindow(shared);
        shared = nullptr;
        // Set returns the previous provider and leaves its deletion to the caller. It goes after
        // the window because window destructors still consult the installed provider.
        delete wxHelpProvider::Set(nullptr);
    }
};

::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new SharedWindowCleanup);

}  // namespace

LayoutProbe& sharedWindow()
{
    if (!shared) {
        // Must precede the window's construction: help texts set while no provider is installed
        // are dropped.
        delete wxHelpProvider::Set(new wxSimpleHelpProvider);
        shared = new LayoutProbe;
        pumpEvents();
    }
    return *shared;
}

void destroyWindow(wxWindow* window)
{
    // Destroy only queues a top-level window for deletion, so events are pumped to carry it out.
    // The caller's pointer dangles afterwards and must not be null on entry.
    window->Destroy();
    pumpEvents();
}
