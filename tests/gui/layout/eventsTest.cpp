// Which handler each control's events reach. Every control is connected with
// the frame as sink, so every handler runs on the frame; the controls left out
// of the connections must reach none.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "layoutProbe.h"

namespace {

// The frame itself, as a source: frame-level events and menu items.
const char* const FRAME = "";
// Compared with EventCase::handler, while FRAME is compared with EventCase::source. The two
// constants mark different fields and are not interchangeable in meaning.
const char* const NO_HANDLER = "";

// One row of the routing table. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits and underscores. A menuId of 0 marks a row that is no menu event;
// the identifier check then falls back to the window's own id.
struct EventCase {
    std::string name;
    std::string source;  // member name, or FRAME
    wxEventType type;
    int menuId;          // for menu events: the item's identifier
    std::string handler; // NO_HANDLER when the event must not reach any
};
// GoogleTest uses this to print a failing parameter by its name; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const EventCase& c) { return out << c.name; }

// Builds the table in two stages: 22 rows written out by hand, then loops for groups of controls
// that share an expectation. The loops add 20 buttons, 8 check boxes and 54 scroll rows, 104 in
// all. A new control needs a row here to be covered.
std::vector<EventCase> eventCases()
{
    // The menu constants go into menuId and come back as the event's id. Rows with NO_HANDLER are
    // as important as the others: they fail if somebody connects that control later.
    std::vector<EventCase> cases = {
        {"FrameClose", FRAME, wxEVT_CLOSE_WINDOW, 0, "CloseWindow"},
        {"FrameSize", FRAME, wxEVT_SIZE, 0, "OnSized"},
        {"MenuOpenORVOdata", FRAME, wxEVT_MENU, wxID_OpenORVOdata, "OnButtonClick"},
        {"MenuImportDICOMfile", FRAME, wxEVT_MENU, wxID_MenuImportDICOMfile, "OnButtonClick"},
        {"MenuImportDICOMDirectory", FRAME, wxEVT_MENU, wxID_MenuImportDICOMDirectory, "OnButtonClick"},
        {"MenuSaveORVOdata", FRAME, wxEVT_MENU, wxID_SaveORVOdata, "OnButtonClick"},
        {"MenuExportImage", FRAME, wxEVT_MENU, wxID_ExportImage, "OnButtonClick"},
        {"MenuExit", FRAME, wxEVT_MENU, wxID_MenuExit, "OnButtonClick"},
        {"MenuResetTransformations", FRAME, wxEVT_MENU, wxID_ResetTransformations, "OnButtonClick"},
        {"MenuResetTransferFunction", FRAME, wxEVT_MENU, wxID_ResetTransferFunction, "OnButtonClick"},
        {"MenuCurvilinearReformatting", FRAME, wxEVT_MENU, wxID_CURVREF, NO_HANDLER},
        {"MenuMeasurement", FRAME, wxEVT_MENU, wxID_MEASURE, NO_HANDLER},
        {"TextBrushSize", "m_textBrushSize", wxEVT_TEXT, 0, "OnButtonClick"},
        {"TextDepth", "m_textCurvilinearReformattingDepth", wxEVT_TEXT, 0, "OnButtonClick"},
        {"TextNoiseThreshold", "m_textNoiseThreshold", wxEVT_TEXT, 0, NO_HANDLER},
        {"ChoiceCropMode", "m_choiceCurvRefCropMode", wxEVT_CHOICE, 0, "OnButtonClick"},
        {"ChoiceTFChannel", "m_choiceTFChannel", wxEVT_CHOICE, 0, "OnButtonClick"},
        {"ChoiceRenderMode", "m_choice2", wxEVT_CHOICE, 0, NO_HANDLER},
        {"CheckEraser", "m_checkBoxEraser", wxEVT_CHECKBOX, 0, "OnButtonClick"},
        {"CheckHistogram", "m_checkHistogram", wxEVT_CHECKBOX, 0, NO_HANDLER},
        {"CheckShowTF", "chkShowTF", wxEVT_CHECKBOX, 0, "OnChkShowTF"},
        {"TreeSelection", "m_treeCtrlMeasurementPoints", wxEVT_TREE_SEL_CHANGED, 0, "OnTreeClick"},
    };
    // The prefix keeps the generated names apart from the handwritten ones: "m_buttonCrop" gives
    // the test name "Click_m_buttonCrop".
    for (const char* button :
         {"m_ButtonOpenORVOdata", "m_ButtonImportDICOMfile", "m_ButtonSaveORVOdata", "m_ButtonZoomIn", "m_ButtonZoomOut",
          "m_ButtonEraser", "m_bpButtonMaximize3D", "m_bpButtonMaximizeTransversal", "m_bpButtonMaximizeSagittal",
          "m_bpButtonMaximizeCoronal", "m_buttonPaint", "m_buttonCurvilinearReformattingReset", "m_buttonCrop",
          "m_buttonNewPOR", "m_buttonNewPOI", "m_buttonNewLine", "m_buttonDeleteMeasurementPoint",
          "m_buttonMeasurementTable", "m_buttonResetEraser", "m_buttonTFReset"})
        cases.push_back({std::string("Click_") + button, button, wxEVT_BUTTON, 0, "OnButtonClick"});
    // These check boxes share OnCheckbox. The three in the table above differ: the eraser box goes
    // to OnButtonClick, chkShowTF has its own handler and the histogram box has none.
    for (const char* check : {"m_BoundBox", "m_checkBoxDraw3DCrosshair", "m_checkBoxDrawAxial", "m_checkBoxClipAxial",
                              "m_checkBoxDrawSagittal", "m_checkBoxClipSagittal", "m_checkBoxDrawCoronal",
                              "m_checkBoxClipCoronal"})
        cases.push_back({std::string("Check_") + check, check, wxEVT_CHECKBOX, 0, "OnCheckbox"});

    // Tool sliders report only the end of a drag; slice scroll bars every step.
    const std::pair<wxEventType, const char*> scrolls[] = {
        {wxEVT_SCROLL_TOP, "Top"},          {wxEVT_SCROLL_BOTTOM, "Bottom"},
        {wxEVT_SCROLL_LINEUP, "LineUp"},    {wxEVT_SCROLL_LINEDOWN, "LineDown"},
        {wxEVT_SCROLL_PAGEUP, "PageUp"},    {wxEVT_SCROLL_PAGEDOWN, "PageDown"},
        {wxEVT_SCROLL_THUMBTRACK, "Track"}, {wxEVT_SCROLL_THUMBRELEASE, "Release"},
        {wxEVT_SCROLL_CHANGED, "Changed"}};
    // Three sliders times nine scroll types give 27 rows, of which three expect a call.
    // "Track_m_sliderBrushSize" must reach nothing, whereas "Changed_m_sliderBrushSize" must reach
    // OnScroll.
    for (const char* slider :
         {"m_sliderBrushSize", "m_sliderCurvilinearReformattingDepth", "m_sliderNoiseThreshold"})
        for (const auto& scroll : scrolls)
            cases.push_back({std::string(scroll.second) + "_" + slider, slider, scroll.first, 0,
                             scroll.first == wxEVT_SCROLL_CHANGED ? "OnScroll" : NO_HANDLER});
    // Here each of the 27 combinations expects OnScroll, so dropping a single scroll type from a
    // bar's connections fails exactly one test.
    for (const char* bar : {"m_scrollBarAxial", "m_scrollBarSagittal", "m_scrollBarCoronal"})
        for (const auto& scroll : scrolls)
            cases.push_back({std::string(scroll.second) + "_" + bar, bar, scroll.first, 0, "OnScroll"});
    return cases;
}

// Keeps no state of its own: the cases share one window, and the test body empties its call record
// before each event.
class EventRouteTest : public ::testing::TestWithParam<EventCase> {
protected:
    // Sends the event as the control (or the frame) would raise it.
    void raise(LayoutProbe& frame, const EventCase& c)
    {
        // The event class has to fit the type, because wxWidgets passes the object to the handler
        // as the class that type implies. A plain wxCommandEvent sent as wxEVT_SIZE would be read
        // as a wxSizeEvent.
        if (c.source == FRAME) {
            if (c.type == wxEVT_CLOSE_WINDOW) {
                // Processed directly instead of through Close(). The toolkit's default close
                // handler destroys the window, so the shared frame outlives this case only if the
                // handler reached first does not skip the event.
                wxCloseEvent event(wxEVT_CLOSE_WINDOW, frame.GetId());
                event.SetEventObject(&frame);
                frame.ProcessWindowEvent(event);
            } else if (c.type == wxEVT_SIZE) {
                // Carries the frame's present size, so the event announces no change of layout.
                wxSizeEvent event(frame.GetSize(), frame.GetId());
                event.SetEventObject(&frame);
                frame.ProcessWindowEvent(event);
            } else {
                // Menu handlers are matched by identifier, so the item's id has to be the event's
                // id; the frame is merely the source.
                wxCommandEvent event(c.type, c.menuId);
                event.SetEventObject(&frame);
                frame.ProcessWindowEvent(event);
            }
            return;
        }
        // control() turns a member name into an accessor, which is then applied to this frame to
        // get the window.
        wxWindow* control = LayoutProbe::control(c.source)(frame);
        if (c.type == wxEVT_TREE_SEL_CHANGED) {
            // This constructor takes both the id and the source object from the tree, hence no
            // SetEventObject() here. The item stays invalid, since the test is about routing and
            // not about the selection.
            wxTreeEvent event(c.type, static_cast<wxTreeCtrl*>(control), wxTreeItemId());
            control->ProcessWindowEvent(event);
        } else if (c.source.find("slider") != std::string::npos || c.source.find("scrollBar") != std::string::npos) {
            // The branch is picked from the member's name, case-sensitively: "m_sliderBrushSize"
            // and "m_scrollBarAxial" match. A scrolling control named otherwise would get a
            // wxCommandEvent, the wrong class for a scroll handler.
            wxScrollEvent event(c.type, control->GetId(), 0, wxVERTICAL);
            event.SetEventObject(control);
            control->ProcessWindowEvent(event);
        } else {
            // Processing starts at the control itself. Command events climb to the parents while
            // nobody handles them, so a handler placed on an enclosing panel or the frame would be
            // noticed too.
            wxCommandEvent event(c.type, control->GetId());
            event.SetEventObject(control);
            control->ProcessWindowEvent(event);
        }
    }
};

// Sends one event and then compares the probe's record of calls with the row: how many, which
// handler, which event type and which id.
TEST_P(EventRouteTest, ReachesItsHandlerOnce)
{
    const EventCase& c = GetParam();
    LayoutProbe& frame = sharedWindow();
    // Pending events, such as a late resize, may call handlers as well. They are delivered first
    // and the record is cleared afterwards; in the other order they could be counted as results of
    // this case.
    pumpEvents();
    frame.calls.clear();
    raise(frame, c);

    if (c.handler == NO_HANDLER) {
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // record.
        EXPECT_TRUE(frame.calls.empty()) << "reached " << frame.calls.front().handler;
        return;
    }
    // Stops the test unless there is exactly one call, which also protects the index 0 below. A
    // control connected twice would show up here as 2.
    ASSERT_EQ(frame.calls.size(), 1u);
    EXPECT_EQ(frame.calls[0].handler, c.handler);
    EXPECT_EQ(frame.calls[0].type, c.type);
    // For the frame, a menu row expects its menuId, while FrameClose and FrameSize have 0 there
    // and expect the frame's id. Other rows expect the id of the control.
    const int expectedId = c.source == FRAME ? (c.menuId ? c.menuId : frame.GetId())
                                             : LayoutProbe::control(c.source)(frame)->GetId();
    EXPECT_EQ(frame.calls[0].id, expectedId);
}

// The lambda replaces the default numbering by the row's name, as in
// "Layout/EventRouteTest.ReachesItsHandlerOnce/FrameClose".
INSTANTIATE_TEST_SUITE_P(Layout, EventRouteTest, ::testing::ValuesIn(eventCases()),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

// Kept out of the table because the identifier is read from the live menu, and the table is built
// without a window.
TEST(EventRoute, AboutReachesOnClickAbout)
{
    LayoutProbe& frame = sharedWindow();
    frame.calls.clear();
    const int about = frame.helpMenu()->FindItemByPosition(0)->GetId();
    wxCommandEvent event(wxEVT_MENU, about);
    event.SetEventObject(&frame);
    frame.ProcessWindowEvent(event);
    ASSERT_EQ(frame.calls.size(), 1u);
    EXPECT_EQ(frame.calls[0].handler, "OnClickAbout");
}

// The layout's own handlers let the event pass, so a frame that overrides
// none of them changes nothing.
TEST(EventRoute, LayoutHandlersLetTheEventPass)
{
    // A derived class can reach the handlers even where they are protected. A pointer to a
    // protected member must be named through the derived class, so writing &Bare:: works in either
    // case.
    struct Bare : public MainWindow {
        Bare() : MainWindow(nullptr) {}
        bool skipped(void (MainWindow::*handler)(wxCommandEvent&))
        {
            wxCommandEvent event(wxEVT_BUTTON, wxID_ButtonZoomIn);
            // States the starting point: the flag is off, so finding it on afterwards can only be
            // the handler's doing.
            event.Skip(false);
            (this->*handler)(event);
            return event.GetSkipped();
        }
        void check()
        {
            EXPECT_TRUE(skipped(&Bare::OnButtonClick));
            EXPECT_TRUE(skipped(&Bare::OnClickAbout));
            EXPECT_TRUE(skipped(&Bare::OnCheckbox));
            EXPECT_TRUE(skipped(&Bare::OnChkShowTF));
            // The remaining handlers take other event classes and do not fit the signature of
            // skipped(), so each is called directly.
            wxScrollEvent scroll(wxEVT_SCROLL_CHANGED);
            OnScroll(scroll);
            EXPECT_TRUE(scroll.GetSkipped());
            wxTreeEvent tree(wxEVT_TREE_SEL_CHANGED);
            OnTreeClick(tree);
            EXPECT_TRUE(tree.GetSkipped());
            wxSizeEvent size;
            OnSized(size);
            EXPECT_TRUE(size.GetSkipped());
            wxCloseEvent close(wxEVT_CLOSE_WINDOW);
            // A direct call runs just this handler and not the toolkit's default closing, so the
            // window still exists for destroyWindow().
            CloseWindow(close);
            EXPECT_TRUE(close.GetSkipped());
        }
    };
    Bare* bare = new Bare;
    bare->check();
    destroyWindow(bare);
}

// Paint events come only from the toolkit: show a frame and let it paint.
TEST(EventRoute, PaintReachesOnPaintFrame)
{
    // Uses a window of its own, since showing the shared one would change its state for other
    // tests.
    LayoutProbe* frame = new LayoutProbe;
    frame->Show();
    // Refresh() merely marks the area as needing a repaint; the paint event arrives later from the
    // event loop, hence the wait.
    frame->Refresh();
    EXPECT_TRUE(waitUntil([&] {
        // Searches the record instead of expecting one entry, because showing a frame can raise
        // size events too, and more than one paint.
        for (const LayoutProbe::Call& call : frame->calls)
            if (call.handler == "OnPaintFrame")
                return true;
        return false;
    }));
    destroyWindow(frame);
}

}  // namespace
