// The controls of the main window as the user first sees them: class, window
// identifier, text, tooltip, context help and whether they start enabled.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/cshelp.h>
#include <wx/font.h>

#include "layoutProbe.h"

namespace {

// Identifier of a control created with wxID_ANY: the toolkit assigns it, and
// it must stay clear of the command identifiers (1000 to 1058).
const int TOOLKIT_ID = -1;
// A null pointer rather than "", because the two mean different things in the table: null skips
// the text check, while "" demands an empty text, as for txt_tfX before any value is shown.
const char* const NO_TEXT = nullptr;  // the control carries no label or value to check

// Shared by the Draw and Clip boxes of the three slice groups, so a change of wording here applies
// to six rows of the table.
const char* const DRAW_CLIP_TIP = "Whether to use this view plane as a clipping plane in 3D";
// Compared in full with the label of m_staticText17. The compiler joins the adjacent literals
// without adding anything, so a line break exists only where \n is written, and the breaks in the
// source are not part of the text.
const char* const CURV_HELP =
    "Curvilinear reformatting quick help:\n\n(1) Click the \"Paint\" button.\n(2) Press and drag the right mouse "
    "button around\nthe area of interest. Paint how many areas as\nnecessary.\n(3) If the painting was "
    "inappropriate, click the\n\"Reset\" button and retry painting.\n(4) Click the \"Crop\" button and start "
    "moving the\nDepth slider.\nObs: Depth cropping is a CPU-consuming\noperation, so move the Depth slider "
    "slowly.";
// Unlike the curvilinear help, this text ends with a newline. The comparison is exact, so dropping
// it here or in the window makes the case fail.
const char* const MEASURE_HELP =
    "Measurement quick help:\n\n(1) Click the \"New Point of Reference (POR)\" or\n\"New Point of Interest (POI)\" "
    "to add a point markup.\nSelect it in the left menu list, label it and click with\nthe right mouse button on "
    "the volume.\n(2) Click the \"New Line\" to start drawing a line over\nthe volume. Select it in the left menu "
    "list, label it\nand drag (or do multiple clicks) with the right\nmouse button over the volume.\n(3) Click the "
    "\"Delete\" button to remove the\nselected item (POR, POI or a line).\n(4) Click the \"View Measurements\" to "
    "open a\ntable with all measurements among the POR, POI\nand lines.\nObs: POR and POI are only measured "
    "against\neach other.\n";
// The spaces that indent the lines with the dashes are part of the expected label and have to
// match the window's text one for one.
const char* const TF_HELP = "Add Point\n     - Press SHIFT + LEFT CLICK\nDelete Point\n     - Press CTRL + LEFT CLICK";
// Tooltip of m_choice2. It lists the modes in the same order as the entries that the choice test
// expects: DVR, MIP, Iso.
const char* const RENDER_MODE_TIP =
    "Choose 3D rendering mode:\n- DVR (Direct Volume Rendering)\n- MIP (Maximum Intensity Projection)\n- Iso "
    "(Isosurface Rendering)";

// One row of the table below: what a single control must look like before the user has done
// anything. The fields are filled by position, so a new field or a changed order affects all the
// rows.
struct ControlCase {
    // Key under which LayoutProbe finds the control. It also becomes the name of the test case, so
    // it must be unique in the table and consist of letters, digits and underscores.
    const char* member;
    // Name as registered with the toolkit's run-time class information, which is looked up as a
    // string when the test runs; a misspelt name is therefore found at run time and not by the
    // compiler.
    const char* className;
    int id;               // TOOLKIT_ID for a toolkit-assigned identifier
    const char* text;     // label, or value of a text box; NO_TEXT when not checked
    const char* tooltip;  // "" for none
    bool enabled;         // the control's own state, whatever its parents' state
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the bytes of the struct. It has to stay in the namespace of ControlCase to be found by
// argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const ControlCase& c) { return out << c.member; }

// The expected start state, grouped as the window is laid out. An `enabled` of true does not mean
// that the user can reach the control: the buttons of the measurement page are enabled themselves,
// yet m_choicebook, which contains them, is not. To add a control, add a row; the suite picks it
// up without further code.
const std::vector<ControlCase> CONTROLS = {
    // Toolbar row.
    {"m_ButtonOpenORVOdata", "wxBitmapButton", wxID_ButtonOpenORVOdata, NO_TEXT, "Open a ORVO file (Ctrl+O)", true},
    {"m_ButtonImportDICOMfile", "wxBitmapButton", wxID_ButtonImportDICOMfile, NO_TEXT, "Import DICOM file", true},
    {"m_ButtonSaveORVOdata", "wxBitmapButton", wxID_ButtonSaveORVOdata, NO_TEXT, "Save ORVO file (Ctrl+S)", false},
    {"m_staticline1", "wxStaticLine", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_ButtonZoomIn", "wxBitmapButton", wxID_ButtonZoomIn, NO_TEXT, "Zoom In", false},
    {"m_ButtonZoomOut", "wxBitmapButton", wxID_ButtonZoomOut, NO_TEXT, "Zoom Out", false},
    {"m_staticline12", "wxStaticLine", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_ButtonEraser", "wxBitmapButton", wxID_ButtonEraser, NO_TEXT, "Eraser", false},
    {"m_staticline11", "wxStaticLine", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_staticText271", "wxStaticText", TOOLKIT_ID, "Brush size:", "", true},
    {"m_sliderBrushSize", "wxSlider", wxID_BrushSize, NO_TEXT, "", false},
    {"m_textBrushSize", "wxTextCtrl", wxID_BrushSizeText, "1", "", false},
    {"m_staticText2711", "wxStaticText", TOOLKIT_ID, "mm", "", true},
    {"m_staticline111", "wxStaticLine", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_staticline3", "wxStaticLine", TOOLKIT_ID, NO_TEXT, "", true},
    // Left tool book and its curvilinear reformatting page.
    {"m_panel181", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_choicebook", "wxChoicebook", TOOLKIT_ID, NO_TEXT, "", false},
    {"m_panelCurvRefThumb", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_buttonPaint", "wxButton", wxID_CurvilinearReformattingPaint, "Paint", "Create a new measure", false},
    {"m_buttonCurvilinearReformattingReset", "wxButton", wxID_CurvilinearReformattingReset, "Reset", "", false},
    {"m_buttonCrop", "wxButton", wxID_CurvilinearReformattingCrop, "Crop", "Delete the selected measure(s)", false},
    {"m_staticTextSliderCurvRef", "wxStaticText", TOOLKIT_ID, "Depth:", "Select the cropping depth", false},
    {"m_sliderCurvilinearReformattingDepth", "wxSlider", wxID_CurvilinearReformattingDepth, NO_TEXT,
     "Select the cropping depth", false},
    {"m_textCurvilinearReformattingDepth", "wxTextCtrl", wxID_CurvilinearReformattingDepthText, "0", "", false},
    {"m_staticText27111", "wxStaticText", TOOLKIT_ID, "mm", "", true},
    {"m_staticTextChoiceCurvRef", "wxStaticText", TOOLKIT_ID, "Offset:", "Select the cropping offset method", false},
    {"m_choiceCurvRefCropMode", "wxChoice", wxID_CroppingType, NO_TEXT, "Select the cropping offset method", false},
    {"m_staticText17", "wxStaticText", TOOLKIT_ID, CURV_HELP, "Quick help for using the curvilinear reformatting tool",
     true},
    // Measurement page: its controls are enabled, but unreachable while the book is disabled.
    {"m_panelMeasureThumb", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_buttonNewPOR", "wxButton", wxID_NewPOR, "New Point of Reference", "Create a new measure", true},
    {"m_buttonNewPOI", "wxButton", wxID_NewPOI, "New Point of Interest", "Delete the selected measure(s)", true},
    {"m_treeCtrlMeasurementPoints", "wxTreeCtrl", wxID_treeCtrl, NO_TEXT, "", true},
    {"m_buttonNewLine", "wxButton", wxID_NewLine, "New Line", "", true},
    {"m_buttonDeleteMeasurementPoint", "wxButton", wxID_DeleteMeasurementPoint, "Delete", "", true},
    {"m_buttonMeasurementTable", "wxButton", wxID_ViewMeasurementTable, "View Measurements", "", true},
    {"m_staticText16", "wxStaticText", TOOLKIT_ID, MEASURE_HELP, "Quick help for using the measurement tool", true},
    // Eraser page.
    {"m_panelEraserSetup", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_checkBoxEraser", "wxCheckBox", wxID_Eraser, "Enable eraser", "", false},
    {"m_buttonResetEraser", "wxButton", wxID_ResetEraser, "Reset", "", false},
    {"m_staticline9", "wxStaticLine", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_staticText301", "wxStaticText", TOOLKIT_ID, "Noise threshold", "", true},
    {"m_textNoiseThreshold", "wxTextCtrl", wxID_NoiseThresholdText, "0", "", false},
    {"m_sliderNoiseThreshold", "wxSlider", wxID_NoiseThreshold, NO_TEXT, "", false},
    {"m_staticline7", "wxStaticLine", TOOLKIT_ID, NO_TEXT, "", true},
    // 3D group.
    {"m_panel18", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_panel3DTopBar", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_staticText3D1", "wxStaticText", wxID_TEXT3D, "3D", "3D visualization viewport", false},
    {"m_choice2", "wxChoice", TOOLKIT_ID, NO_TEXT, RENDER_MODE_TIP, false},
    {"m_staticText3DX", "wxStaticText", TOOLKIT_ID, "X:", "X cursor position in normalized volume coordinates", true},
    {"m_staticText3DY", "wxStaticText", TOOLKIT_ID, "Y:", "Y cursor position in normalized volume coordinates", true},
    {"m_staticText3DZ", "wxStaticText", TOOLKIT_ID, "Z:", "Z cursor position in normalized volume coordinates", true},
    {"m_BoundBox", "wxCheckBox", wxID_BoundingBox, "Box", "", false},
    {"m_checkBoxDraw3DCrosshair", "wxCheckBox", wxID_Draw3DCrosshair, "Draw 3D Crosshair", "", false},
    {"m_bpButtonMaximize3D", "wxBitmapButton", wxID_Fullscreen3D, NO_TEXT, "Maximize/Restore 3D Viewport", false},
    {"m_panel3D", "wxPanel", wxID_PANEL3D, NO_TEXT, "", true},
    {"m_staticline8", "wxStaticLine", TOOLKIT_ID, NO_TEXT, "", true},
    // Transfer-function group.
    {"m_panelGroupTF", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_staticText24", "wxStaticText", TOOLKIT_ID, "Transfer Function:", "", true},
    {"m_checkHistogram", "wxCheckBox", TOOLKIT_ID, "Hist", "", false},
    {"chkShowTF", "wxCheckBox", TOOLKIT_ID, "Show", "", false},
    {"m_staticText25", "wxStaticText", TOOLKIT_ID, "Help:", "", true},
    {"m_staticText31", "wxStaticText", TOOLKIT_ID, TF_HELP, "", true},
    {"m_choiceTFChannel", "wxChoice", wxID_TFChannel, NO_TEXT, "", false},
    {"m_buttonTFReset", "wxButton", wxID_TFReset, "Reset Value", "", false},
    {"lbl_tfX", "wxStaticText", TOOLKIT_ID, "X", "", true},
    {"txt_tfX", "wxTextCtrl", TOOLKIT_ID, "", "", true},
    {"lbl_tfY", "wxStaticText", TOOLKIT_ID, "Y", "", true},
    {"txt_tfY", "wxTextCtrl", TOOLKIT_ID, "", "", true},
    {"m_panelTF", "wxPanel", wxID_panelTF, NO_TEXT, "", true},
    // Axial slice group.
    {"m_panel14", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_panelTransversalTopBar", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_staticTextTransversal1", "wxStaticText", wxID_TEXTTRANSVERSAL, "Axial   ", "Axial plane visualization viewport",
     true},
    {"m_staticTextTransversal2", "wxStaticText", TOOLKIT_ID, "Slice", "", true},
    {"m_textCtrlTransversalCurrentSlice", "wxTextCtrl", TOOLKIT_ID, "", "", true},
    {"m_staticText311", "wxStaticText", TOOLKIT_ID, "of", "", true},
    {"m_textCtrlTransversalTotalSlices", "wxTextCtrl", TOOLKIT_ID, "", "", true},
    {"m_checkBoxDrawAxial", "wxCheckBox", wxID_DrawAxial, "Draw", DRAW_CLIP_TIP, false},
    {"m_checkBoxClipAxial", "wxCheckBox", wxID_ClipAxial, "Clip", DRAW_CLIP_TIP, false},
    {"m_bpButtonMaximizeTransversal", "wxBitmapButton", wxID_FullscreenAxial, NO_TEXT,
     "Maximize/Restore Transversal Viewport", false},
    {"m_panelAxial", "wxPanel", wxID_PANELAXIAL, NO_TEXT, "", true},
    {"m_scrollBarAxial", "wxScrollBar", wxID_ScrollAxial, NO_TEXT, "", true},
    // Sagittal slice group.
    {"m_panel15", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_panelSagittalTopBar", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_staticTextSagittal1", "wxStaticText", wxID_TEXTSAGITTAL, "Sagittal  ", "Sagittal plane visualization viewport",
     true},
    {"m_staticTextSagittal2", "wxStaticText", TOOLKIT_ID, "Slice", "", true},
    {"m_textCtrlSagittalCurrentSlice", "wxTextCtrl", TOOLKIT_ID, "", "", true},
    {"m_staticText27", "wxStaticText", TOOLKIT_ID, "of", "", true},
    {"m_textCtrlSagittalTotalSlices", "wxTextCtrl", TOOLKIT_ID, "", "", true},
    {"m_checkBoxDrawSagittal", "wxCheckBox", wxID_DrawSagittal, "Draw", DRAW_CLIP_TIP, false},
    {"m_checkBoxClipSagittal", "wxCheckBox", wxID_ClipSagittal, "Clip", DRAW_CLIP_TIP, false},
    {"m_bpButtonMaximizeSagittal", "wxBitmapButton", wxID_FullscreenSagittal, NO_TEXT,
     "Maximize/Restore Sagittal Viewport", false},
    {"m_panelSagittal", "wxPanel", wxID_PANELSAGITTAL, NO_TEXT, "", true},
    {"m_scrollBarSagittal", "wxScrollBar", wxID_ScrollSagittal, NO_TEXT, "", true},
    // Coronal slice group.
    {"m_panel16", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_panelCoronalTopBar", "wxPanel", TOOLKIT_ID, NO_TEXT, "", true},
    {"m_staticTextCoronal1", "wxStaticText", wxID_TEXTCORONAL, "Coronal   ", "Coronal plane visualization viewport",
     true},
    {"m_staticTextCoronal2", "wxStaticText", TOOLKIT_ID, "Slice", "", true},
    {"m_textCtrlCoronalCurrentSlice", "wxTextCtrl", TOOLKIT_ID, "", "", true},
    {"m_staticText30", "wxStaticText", TOOLKIT_ID, "of", "", true},
    {"m_textCtrlCoronalTotalSlices", "wxTextCtrl", TOOLKIT_ID, "", "", true},
    {"m_checkBoxDrawCoronal", "wxCheckBox", wxID_DrawCoronal, "Draw", DRAW_CLIP_TIP, false},
    {"m_checkBoxClipCoronal", "wxCheckBox", wxID_ClipCoronal, "Clip", DRAW_CLIP_TIP, false},
    {"m_bpButtonMaximizeCoronal", "wxBitmapButton", wxID_FullscreenCoronal, NO_TEXT,
     "Maximize/Restore Coronal Viewport", false},
    {"m_panelCoronal", "wxPanel", wxID_PANELCORONAL, NO_TEXT, "", true},
    {"m_scrollBarCoronal", "wxScrollBar", wxID_ScrollCoronal, NO_TEXT, "", true},
    {"m_statusBar", "wxStatusBar", TOOLKIT_ID, NO_TEXT, "", true},
};

// Names a case after its control instead of its index, which gives test names such as
// Layout/ControlTest.StartsAsDesigned/m_ButtonZoomIn. A filter can then select one control, and
// inserting a row does not rename the others.
std::string caseName(const ::testing::TestParamInfo<ControlCase>& info) { return info.param.member; }

// The text a user reads on a control: its label, or a text box's contents.
wxString shownText(wxWindow* w)
{
    // A text box keeps its contents as a value and not as a label, so it has to be told apart
    // first. The cast gives null for other classes, which then fall through to the label.
    if (wxTextCtrl* box = dynamic_cast<wxTextCtrl*>(w))
        return box->GetValue();
    return w->GetLabel();
}

// Adds nothing to the base class; it exists to tie the parameter type to the suite name that
// TEST_P and the instantiation refer to.
class ControlTest : public ::testing::TestWithParam<ControlCase> {};

// Runs once for each row of CONTROLS. It only reads from the window, and has to stay that way:
// other tests here take their window from sharedWindow() as well and expect the start values to be
// still in place.
TEST_P(ControlTest, StartsAsDesigned)
{
    const ControlCase& c = GetParam();
    // The lookup has two steps: control() turns the member name into an accessor, and the accessor
    // applied to a window yields the control. The null check must be fatal because the lines below
    // dereference the pointer.
    wxWindow* w = LayoutProbe::control(c.member)(sharedWindow());
    ASSERT_NE(w, nullptr);

    // FindClass returns null for a name that the toolkit has not registered. The fatal check
    // separates a mistake in the table from a control of the wrong class and prints the name that
    // was not found.
    const wxClassInfo* expectedClass = wxClassInfo::FindClass(c.className);
    ASSERT_NE(expectedClass, nullptr) << c.className;
    // Accepts classes derived from the expected one too, so replacing a control by a subclass
    // keeps the case valid. The message names the class actually found.
    EXPECT_TRUE(w->IsKindOf(expectedClass)) << "is a " << w->GetClassInfo()->GetClassName();

    // Identifiers that the toolkit assigns are negative but differ from control to control, so the
    // sign is tested and not equality with TOOLKIT_ID. A negative value also cannot collide with
    // the command identifiers.
    if (c.id == TOOLKIT_ID)
        EXPECT_LT(w->GetId(), 0) << "expected a toolkit-assigned identifier";
    else
        EXPECT_EQ(w->GetId(), c.id);

    // Compares pointers, not characters: a row with "" passes this condition and has its text
    // checked against the empty string.
    if (c.text != NO_TEXT) {
        EXPECT_EQ(shownText(w).utf8_string(), c.text);
    }
    // A window without a tooltip returns an empty string here, so the rows with "" check that none
    // has been set.
    EXPECT_EQ(w->GetToolTipText().utf8_string(), c.tooltip);
    // IsThisEnabled ignores the parents. With IsEnabled, m_buttonNewPOR would read as disabled
    // because its book is, and the table could not record the control's own state.
    EXPECT_EQ(w->IsThisEnabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Layout, ControlTest, ::testing::ValuesIn(CONTROLS), caseName);

// Goes through the probe's own list of members instead of CONTROLS, so a member is covered even
// without a row in the table.
TEST(Controls, EveryMemberIsAControlOfTheFrame)
{
    LayoutProbe& frame = sharedWindow();
    for (const std::string& member : LayoutProbe::controlMembers()) {
        wxWindow* w = LayoutProbe::control(member)(frame);
        // Fatal, because a null window cannot be asked for its parent. The loop ends at the first
        // missing control, whereas a control in the wrong window is reported and the loop goes on.
        ASSERT_NE(w, nullptr) << member;
        // Climbs the chain of parents up to the top-level window and compares addresses, so a
        // control placed in some other window fails even if it is otherwise correct.
        EXPECT_EQ(wxGetTopLevelParent(w), &frame) << member;
    }
}

// Handlers dispatch on these identifiers, so each must name exactly one control.
TEST(Controls, EachControlIdentifierNamesOneControl)
{
    LayoutProbe& frame = sharedWindow();
    // Visits every integer between the two identifiers, both included, and so relies on the
    // command identifiers forming one unbroken block with these two at its ends. A new identifier
    // inside the block needs a control of its own; one added past the end is not visited until the
    // bound is moved.
    for (int id = wxID_ButtonOpenORVOdata; id <= wxID_ScrollCoronal; ++id) {
        int owners = 0;
        // The comparison binds tighter than +=, so each match adds 1. An identifier that nobody
        // uses ends at 0 and one given to two controls ends at 2; both fail the test for exactly
        // 1.
        for (const std::string& member : LayoutProbe::controlMembers())
            owners += LayoutProbe::control(member)(frame)->GetId() == id;
        EXPECT_EQ(owners, 1) << "identifier " << id;
    }
}

// Context help: the same text as the tooltip, except for Open, whose help
// omits the keyboard hint.
struct HelpCase {
    // Looked up through LayoutProbe like the names in ControlCase, and used as the case name in
    // the same way.
    const char* member;
    const char* help;
};
std::ostream& operator<<(std::ostream& out, const HelpCase& c) { return out << c.member; }

class ContextHelpTest : public ::testing::TestWithParam<HelpCase> {};

// The toolkit keeps help texts in the installed wxHelpProvider and not in the window. A provider
// must therefore be in place before the window sets its texts, or this reads back empty strings
// for buttons that are otherwise correct.
TEST_P(ContextHelpTest, BitmapButtonsCarryHelpText)
{
    wxWindow* w = LayoutProbe::control(GetParam().member)(sharedWindow());
    EXPECT_EQ(w->GetHelpText().utf8_string(), GetParam().help);
}

// Only Open differs from its tooltip, "Open a ORVO file (Ctrl+O)". Save keeps its "(Ctrl+S)" in
// both, so the shortcut must not be stripped from that row to make the two look alike.
INSTANTIATE_TEST_SUITE_P(Layout, ContextHelpTest,
                         ::testing::Values(HelpCase{"m_ButtonOpenORVOdata", "Open a ORVO file"},
                                           HelpCase{"m_ButtonImportDICOMfile", "Import DICOM file"},
                                           HelpCase{"m_ButtonSaveORVOdata", "Save ORVO file (Ctrl+S)"},
                                           HelpCase{"m_ButtonZoomIn", "Zoom In"},
                                           HelpCase{"m_ButtonZoomOut", "Zoom Out"},
                                           HelpCase{"m_ButtonEraser", "Eraser"},
                                           HelpCase{"m_bpButtonMaximize3D", "Maximize/Restore 3D Viewport"},
                                           HelpCase{"m_bpButtonMaximizeTransversal",
                                                    "Maximize/Restore Transversal Viewport"},
                                           HelpCase{"m_bpButtonMaximizeSagittal", "Maximize/Restore Sagittal Viewport"},
                                           HelpCase{"m_bpButtonMaximizeCoronal", "Maximize/Restore Coronal Viewport"}),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.member); });

// Every picture of every bitmap button loads, each state from its own file:
// the states must look different, or the toolbar gives no feedback.
struct PictureCase {
    const char* member;
    // Chooses between two opposite sets of checks: true requires the states to differ, false
    // requires them to be identical. A button that gains its own pressed picture therefore needs
    // this flag changed.
    bool distinctStates;  // false: one picture for every state
};
std::ostream& operator<<(std::ostream& out, const PictureCase& c) { return out << c.member; }

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

// Compares the colour bytes of two bitmaps. Transparency is held apart from them in wxImage and is
// not looked at, so two pictures that differ only in alpha count as the same.
bool samePixels(const wxBitmap& a, const wxBitmap& b)
{
    // The conversion needs valid bitmaps, which is why the caller checks IsOk for its pictures
    // before it comes here.
    const wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
    // The size test comes first and short-circuits: std::equal takes the length from the first
    // image alone and would read past the end of a smaller second one. There are three bytes to a
    // pixel, so a 24 x 24 picture compares 1728 bytes.
    return ia.GetSize() == ib.GetSize() &&
           std::equal(ia.GetData(), ia.GetData() + 3 * ia.GetWidth() * ia.GetHeight(), ib.GetData());
}

// Fetches the five state pictures of a button, makes sure that they exist, and then compares them
// pairwise as the flag of the case asks.
TEST_P(PictureTest, EveryStateHasItsPicture)
{
    wxBitmapButton* b = dynamic_cast<wxBitmapButton*>(LayoutProbe::control(GetParam().member)(sharedWindow()));
    ASSERT_NE(b, nullptr);
    // The toolkit calls the picture shown under the mouse pointer "current"; it is named hover
    // here.
    const wxBitmap normal = b->GetBitmapLabel(), focus = b->GetBitmapFocus(), disabled = b->GetBitmapDisabled(),
                   pressed = b->GetBitmapPressed(), hover = b->GetBitmapCurrent();
    // A state whose picture was not set, or whose file did not load, gives an invalid bitmap.
    // Stopping here reports that directly and keeps invalid bitmaps out of the pixel comparison
    // below.
    for (const wxBitmap* state : {&normal, &focus, &disabled, &pressed, &hover})
        ASSERT_TRUE(state->IsOk());
    // Holds for both kinds of button: keyboard focus has no picture of its own, so this stays
    // outside the branch.
    EXPECT_TRUE(samePixels(normal, focus));
    // Normal must differ from disabled, pressed and hover, and pressed from hover, so that moving
    // onto a button and clicking it are two visible changes. Disabled is compared with normal
    // only.
    if (GetParam().distinctStates) {
        EXPECT_FALSE(samePixels(normal, disabled));
        EXPECT_FALSE(samePixels(normal, pressed));
        EXPECT_FALSE(samePixels(normal, hover));
        EXPECT_FALSE(samePixels(pressed, hover));
    } else {
        // Comparing with normal is enough here: if the others equal it, they also equal one
        // another.
        EXPECT_TRUE(samePixels(normal, disabled));
        EXPECT_TRUE(samePixels(normal, pressed));
        EXPECT_TRUE(samePixels(normal, hover));
    }
}

// The zoom and eraser buttons use one picture throughout; the file buttons and the four maximize
// buttons have a picture for each look.
INSTANTIATE_TEST_SUITE_P(Layout, PictureTest,
                         ::testing::Values(PictureCase{"m_ButtonOpenORVOdata", true},
                                           PictureCase{"m_ButtonImportDICOMfile", true},
                                           PictureCase{"m_ButtonSaveORVOdata", true},
                                           PictureCase{"m_ButtonZoomIn", false},
                                           PictureCase{"m_ButtonZoomOut", false},
                                           PictureCase{"m_ButtonEraser", false},
                                           PictureCase{"m_bpButtonMaximize3D", true},
                                           PictureCase{"m_bpButtonMaximizeTransversal", true},
                                           PictureCase{"m_bpButtonMaximizeSagittal", true},
                                           PictureCase{"m_bpButtonMaximizeCoronal", true}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             // A lambda is needed because caseName accepts only ControlCase
                             // parameters. The generator must return a std::string, hence the
                             // conversion from the C string.
                             return std::string(info.param.member);
                         });

// Measures the normal picture. The casts are unchecked because PictureTest already verifies with
// dynamic_cast that these members are bitmap buttons.
TEST(Controls, ToolBarPicturesAre24AndMaximizePictures16Pixels)
{
    LayoutProbe& frame = sharedWindow();
    const wxSize toolbar(24, 24), maximize(16, 16);
    for (const char* member : {"m_ButtonOpenORVOdata", "m_ButtonImportDICOMfile", "m_ButtonSaveORVOdata",
                               "m_ButtonZoomIn", "m_ButtonZoomOut", "m_ButtonEraser"})
        EXPECT_EQ(static_cast<wxBitmapButton*>(LayoutProbe::control(member)(frame))->GetBitmapLabel().GetSize(),
                  toolbar)
            << member;
    // The 3D button stands for the maximize buttons in this measurement.
    EXPECT_EQ(static_cast<wxBitmapButton*>(LayoutProbe::control("m_bpButtonMaximize3D")(frame))
                  ->GetBitmapLabel()
                  .GetSize(),
              maximize);
}

// Sliders: range and start value.
struct SliderCase {
    const char* member;
    // Both ends belong to the range: the brush slider with 1 and 9 has nine positions.
    int min, max, value;
};
std::ostream& operator<<(std::ostream& out, const SliderCase& c) { return out << c.member; }

class SliderTest : public ::testing::TestWithParam<SliderCase> {};

// Checks the orientation as well as the numbers, through the style bit that the slider was created
// with.
TEST_P(SliderTest, RangeAndValue)
{
    wxSlider* s = dynamic_cast<wxSlider*>(LayoutProbe::control(GetParam().member)(sharedWindow()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetMin(), GetParam().min);
    EXPECT_EQ(s->GetMax(), GetParam().max);
    EXPECT_EQ(s->GetValue(), GetParam().value);
    EXPECT_TRUE(s->HasFlag(wxSL_HORIZONTAL));
}

// The start values agree with the texts that CONTROLS expects in the boxes beside the sliders: "1"
// for the brush size, "0" for the depth and "0" for the noise threshold. Changing a start value
// means changing both places.
INSTANTIATE_TEST_SUITE_P(Layout, SliderTest,
                         ::testing::Values(SliderCase{"m_sliderBrushSize", 1, 9, 1},
                                           SliderCase{"m_sliderCurvilinearReformattingDepth", 0, 99, 0},
                                           SliderCase{"m_sliderNoiseThreshold", 0, 100, 0}),
                         [](const ::testing::TestParamInfo<SliderCase>& info) {
                             return std::string(info.param.member);
                         });

// Choices: entries in order, the first one selected.
struct ChoiceCase {
    const char* member;
    // In display order, since the position of an entry is also its selection index.
    std::vector<std::string> entries;
};
std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) { return out << c.member; }

class ChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// Copies the entries into a vector so that a single comparison covers their number, order and
// spelling, and a failure prints both lists.
TEST_P(ChoiceTest, EntriesWithTheFirstSelected)
{
    wxChoice* choice = dynamic_cast<wxChoice*>(LayoutProbe::control(GetParam().member)(sharedWindow()));
    ASSERT_NE(choice, nullptr);
    std::vector<std::string> entries;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        entries.push_back(choice->GetString(i).utf8_string());
    EXPECT_EQ(entries, GetParam().entries);
    // A choice in which nothing has been selected returns wxNOT_FOUND, which is -1, so this also
    // catches a missing initial selection.
    EXPECT_EQ(choice->GetSelection(), 0);
}

// These controls start disabled according to CONTROLS, but they must already hold their entries
// and a selection at that point.
INSTANTIATE_TEST_SUITE_P(
    Layout, ChoiceTest,
    ::testing::Values(ChoiceCase{"m_choiceCurvRefCropMode", {"Normal vector", "Volume centroid", "Distance transform"}},
                      ChoiceCase{"m_choice2", {"DVR", "MIP", "Iso"}},
                      ChoiceCase{"m_choiceTFChannel", {"Opacity", "Gray Scale"}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.member); });

// Every text box is read-only: its contents change only when the program
// writes them. The slice and transfer-function read-outs are right-aligned.
struct BoxCase {
    const char* member;
    // Checked in both directions: a box marked false fails if it has the right-align style, just
    // as one marked true fails without it.
    bool rightAligned;
};
std::ostream& operator<<(std::ostream& out, const BoxCase& c) { return out << c.member; }

class TextBoxTest : public ::testing::TestWithParam<BoxCase> {};

// Read-only is not the same as disabled. txt_tfX starts enabled in CONTROLS and still must not be
// editable; the program can go on writing to such a box.
TEST_P(TextBoxTest, ReadOnly)
{
    wxTextCtrl* box = dynamic_cast<wxTextCtrl*>(LayoutProbe::control(GetParam().member)(sharedWindow()));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsEditable());
    EXPECT_EQ(box->HasFlag(wxTE_RIGHT), GetParam().rightAligned);
}

// Lists the eleven text boxes of CONTROLS: the three that belong to sliders keep the default
// alignment, and the eight read-outs are right-aligned. A new text box needs a row here too.
INSTANTIATE_TEST_SUITE_P(Layout, TextBoxTest,
                         ::testing::Values(BoxCase{"m_textBrushSize", false},
                                           BoxCase{"m_textCurvilinearReformattingDepth", false},
                                           BoxCase{"m_textNoiseThreshold", false}, BoxCase{"txt_tfX", true},
                                           BoxCase{"txt_tfY", true},
                                           BoxCase{"m_textCtrlTransversalCurrentSlice", true},
                                           BoxCase{"m_textCtrlTransversalTotalSlices", true},
                                           BoxCase{"m_textCtrlSagittalCurrentSlice", true},
                                           BoxCase{"m_textCtrlSagittalTotalSlices", true},
                                           BoxCase{"m_textCtrlCoronalCurrentSlice", true},
                                           BoxCase{"m_textCtrlCoronalTotalSlices", true}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.member); });

// Each read-only number box shows its longest value unclipped, whatever
// padding the toolkit's entries take.
struct DigitsCase {
    const char* member;
    // Number of characters to make room for, not a value: 3 stands for a text as wide as "000".
    int digits;
};
std::ostream& operator<<(std::ostream& out, const DigitsCase& c) { return out << c.member; }

class DigitsTest : public ::testing::TestWithParam<DigitsCase> {};

// Works out the width from the running toolkit instead of a fixed number of pixels, so the test
// holds across themes and fonts.
TEST_P(DigitsTest, LongestValueFits)
{
    wxTextCtrl* box = dynamic_cast<wxTextCtrl*>(LayoutProbe::control(GetParam().member)(sharedWindow()));
    ASSERT_NE(box, nullptr);
    // Read from the inside out: build a string of `digits` zeros, measure it in the box's own
    // font, then add the borders and padding of the control. For 5 digits the measured text is
    // "00000". Using the text extent alone would leave out the padding and accept boxes that clip.
    const int need = box->GetSizeFromTextSize(box->GetTextExtent(wxString('0', GetParam().digits))).x;
    // A lower bound only, since the layout may make a box wider than it needs to be.
    EXPECT_GE(box->GetSize().x, need);
}

// The slice boxes have room for three digits, which covers numbers up to 999. The widths for the
// current slice and the total are the same, as the current number can become as long as the total.
INSTANTIATE_TEST_SUITE_P(Layout, DigitsTest,
                         ::testing::Values(DigitsCase{"m_textBrushSize", 1},
                                           DigitsCase{"m_textCurvilinearReformattingDepth", 5},
                                           DigitsCase{"txt_tfX", 5}, DigitsCase{"txt_tfY", 5},
                                           DigitsCase{"m_textCtrlTransversalCurrentSlice", 3},
                                           DigitsCase{"m_textCtrlTransversalTotalSlices", 3},
                                           DigitsCase{"m_textCtrlSagittalCurrentSlice", 3},
                                           DigitsCase{"m_textCtrlSagittalTotalSlices", 3},
                                           DigitsCase{"m_textCtrlCoronalCurrentSlice", 3},
                                           DigitsCase{"m_textCtrlCoronalTotalSlices", 3}),
                         [](const ::testing::TestParamInfo<DigitsCase>& info) { return std::string(info.param.member); });

// Fonts that differ from the frame's: small help texts and measurement buttons.
struct FontCase {
    const char* member;
    int pointSize;
    // Must be "" and not null, because the test reads its first character.
    const char* face;  // "" when the default face is asked for
};
std::ostream& operator<<(std::ostream& out, const FontCase& c) { return out << c.member; }

class FontTest : public ::testing::TestWithParam<FontCase> {};

// Compares the size for every case, and the face only where one is named.
TEST_P(FontTest, SizeAndFace)
{
    const wxFont font = LayoutProbe::control(GetParam().member)(sharedWindow())->GetFont();
    EXPECT_EQ(font.GetPointSize(), GetParam().pointSize);
    // The first character of an empty string is the terminating zero, so this is false for "" and
    // the face is left unchecked; which default face a system supplies is not fixed.
    if (*GetParam().face) {
        EXPECT_EQ(font.GetFaceName().utf8_string(), GetParam().face);
    }
}

// Only m_panel3D leaves the face open. The face names are compared literally, so they have to
// match what the toolkit reports on the test system.
INSTANTIATE_TEST_SUITE_P(Layout, FontTest,
                         ::testing::Values(FontCase{"m_staticText17", 7, "Sans"}, FontCase{"m_staticText16", 7, "Sans"},
                                           FontCase{"m_buttonNewPOR", 7, "Sans"}, FontCase{"m_buttonNewPOI", 7, "Sans"},
                                           FontCase{"m_buttonNewLine", 7, "Sans"},
                                           FontCase{"m_buttonDeleteMeasurementPoint", 7, "Sans"},
                                           FontCase{"m_buttonMeasurementTable", 7, "Sans"},
                                           FontCase{"m_staticText31", 7, "Arial Narrow"},
                                           FontCase{"m_panel3D", 5, ""}),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.member); });

// Shows the effect of the disabled book on a control inside it, which the table cannot express
// because it records a control's own state.
TEST(Controls, MeasurementPageIsUnreachableWhileTheBookIsDisabled)
{
    LayoutProbe& frame = sharedWindow();
    // Page 0 is the curvilinear tool, so the measurement page is not even the one in front. The
    // texts below fix the page order, on which any use of a page index depends.
    EXPECT_EQ(frame.toolBook()->GetSelection(), 0);
    EXPECT_EQ(frame.toolBook()->GetPageText(0), "Curvilinear Reformatting tool");
    EXPECT_EQ(frame.toolBook()->GetPageText(1), "Measurement tool");
    EXPECT_EQ(frame.toolBook()->GetPageText(2), "Eraser tool");
    wxWindow* newPOR = LayoutProbe::control("m_buttonNewPOR")(frame);
    // The pair is the point of the test: the button itself is enabled, but IsEnabled also takes
    // the parents into account and returns false because the book is disabled. Enabling the book
    // is then enough to make the button usable.
    EXPECT_TRUE(newPOR->IsThisEnabled());
    EXPECT_FALSE(newPOR->IsEnabled());
}

TEST(Controls, ViewPanelsAreGreyAndTheTransferPanelKeepsTheWorkspaceColour)
{
    LayoutProbe& frame = sharedWindow();
    // Alpha is written out as 255, fully opaque, because it takes part in the comparison of
    // colours.
    const wxColour grey(127, 127, 127, 255);
    for (const char* member : {"m_panel3D", "m_panelAxial", "m_panelSagittal", "m_panelCoronal"})
        EXPECT_EQ(LayoutProbe::control(member)(frame)->GetBackgroundColour(), grey) << member;
    // The expected colour is asked of the system when the test runs, since it depends on the
    // desktop theme; a fixed value would hold on some systems and fail on others.
    EXPECT_EQ(LayoutProbe::control("m_panelTF")(frame)->GetBackgroundColour(),
              wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
}

}  // namespace
