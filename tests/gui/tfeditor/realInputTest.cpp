// Shift-click made with real input events (the X server's test extension), as
// a user makes it in the main window while another control has the keyboard
// focus: the Shift key press goes to that control, and the click must still
// add the point.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "guiSupport.h"
#include "testData.h"
#include "viewsProbe.h"

namespace {

const int INPUT_MS = 80;  // for the X server and the toolkit to deliver each input

TEST(RealInput, ShiftClickInTheMainWindowAddsAPoint)
{
    ViewsProbe* window = newShownWindow<ViewsProbe>();
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writePhantomFolder(makeScratchDir("tf-input")))));
    window->Raise();
    pumpEvents(400);
    TransferCanvas* editor = window->editor();
    const std::vector<wxPoint> before = editor->getCurve(OPACITY_C);
    ASSERT_EQ(before.size(), 2u);
    window->currentBox(orvoAXIAL)->SetFocus();
    pumpEvents(INPUT_MS);

    const wxPoint at((before.front().x + before.back().x) / 2, (before.front().y + before.back().y) / 2);
    wxUIActionSimulator input;
    input.MouseMove(editor->ClientToScreen(at));
    pumpEvents(INPUT_MS);
    input.KeyDown(WXK_SHIFT);
    pumpEvents(INPUT_MS);
    input.MouseClick();
    pumpEvents(INPUT_MS);
    input.KeyUp(WXK_SHIFT);
    pumpEvents(INPUT_MS);
    EXPECT_EQ(editor->getCurve(OPACITY_C).size(), 3u);

    window->Destroy();
    pumpEvents();
}

}  // namespace
