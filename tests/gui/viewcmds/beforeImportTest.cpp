// Before the first import there is no view state and no editor: the View menu,
// the slice scroll bars, the tree and the other view controls reach their
// handlers all the same, and then do nothing.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "commandWindow.h"
#include "guiSupport.h"

namespace {

// Each table entry becomes one test: the fixture shows a new main window with nothing imported,
// the entry's function sends it one menu command or control event, and the test checks that no
// view, editor or 3D canvas has appeared.
struct EarlyCase {
    const char* name;
    std::function<void(CommandWindow*)> send;
};

class BeforeImport : public ::testing::TestWithParam<EarlyCase> {
protected:
    void SetUp() override
    {
        // This static outlives the window, so it is copied before the window's constructor or a
        // handler can change it.
        saved = Interactions::intParams;
        window = newShownWindow<CommandWindow>();
    }
    void TearDown() override
    {
        window->Destroy();
        pumpEvents();
        // Restored last: Destroy() may defer deletion until events are pumped, and a write made
        // during that time must not reach the next test.
        Interactions::intParams = saved;
    }
    CommandWindow* window = nullptr;
    GLSLIntParams saved;
};

TEST_P(BeforeImport, DoesNothing)
{
    GetParam().send(window);
    pumpEvents(50);
    EXPECT_EQ(window->view(), nullptr);
    EXPECT_EQ(window->editor(), nullptr);
    EXPECT_EQ(window->canvas(VOLUME3D), nullptr);
    // The AxialScrollBar case sends 3, for example, and the box must still stay empty.
    EXPECT_EQ(window->currentBox(orvoAXIAL)->GetValue(), "");
}

// The table is built before any window exists, so each lambda receives its window when the test
// runs.
const EarlyCase earlyCases[] = {
    {"ResetTransformations", [](CommandWindow* w) { w->menu(wxID_ResetTransformations); }},
    {"ResetTransferFunction", [](CommandWindow* w) { w->menu(wxID_ResetTransferFunction); }},
    {"ZoomIn", [](CommandWindow* w) { synthetic::click(w->zoomIn()); }},
    {"ZoomOut", [](CommandWindow* w) { synthetic::click(w->zoomOut()); }},
    {"Channel", [](CommandWindow* w) { synthetic::choose(w->channelChoice(), 1); }},
    {"ResetValue", [](CommandWindow* w) { synthetic::click(w->resetValue()); }},
    {"AxialScrollBar", [](CommandWindow* w) { synthetic::scroll(w->scrollBar(orvoAXIAL), wxEVT_SCROLL_THUMBTRACK, 3); }},
    {"SagittalScrollBar", [](CommandWindow* w) { synthetic::scroll(w->scrollBar(orvoSAGITTAL), wxEVT_SCROLL_LINEDOWN, 1); }},
    {"CoronalScrollBar", [](CommandWindow* w) { synthetic::scroll(w->scrollBar(orvoCORONAL), wxEVT_SCROLL_CHANGED, 2); }},
    {"TreeSelection", [](CommandWindow* w) { w->selectTreeItem(); }},
    {"BoundingBox", [](CommandWindow* w) { synthetic::tick(w->boundingBox(), true); }},
    {"DrawAxial", [](CommandWindow* w) { synthetic::tick(w->drawBox(orvoAXIAL), true); }},
    {"ShowBothCurves", [](CommandWindow* w) { synthetic::tick(w->showTF(), true); }},
};

// Names become test suffixes, as in Commands/BeforeImport.DoesNothing/ZoomIn, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Commands, BeforeImport, ::testing::ValuesIn(earlyCases),
                         [](const ::testing::TestParamInfo<EarlyCase>& i) { return std::string(i.param.name); });

}  // namespace
