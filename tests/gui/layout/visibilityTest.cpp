// Every control shows whole, at the size the window opens with and at the
// smallest size it can be given: none is cut off by the panel, bar or page
// that holds it, nor by the frame. Each page of the tool book is checked
// while it is the one shown.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choicebk.h>

#include "guiSupport.h"
#include "layoutProbe.h"

namespace {

std::string describe(const wxRect& r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
           std::to_string(r.y);
}

// Which part of `w`, if any, is cut off: "" when it shows whole, else whether
// it was squeezed below the smallest size that shows its contents, or which
// ancestor clips it. Each rectangle is in its parent's client coordinates.
std::string clipping(wxWindow* w, wxWindow* frame)
{
    wxRect rect = w->GetRect();
    const wxSize need = w->GetEffectiveMinSize();
    if (rect.width < need.x || rect.height < need.y)
        return "squeezed: " + describe(rect) + ", needs " + std::to_string(need.x) + "x" + std::to_string(need.y);
    for (wxWindow* child = w; child != frame; child = child->GetParent()) {
        wxWindow* parent = child->GetParent();
        const wxRect inside(wxPoint(0, 0), parent->GetClientSize());
        wxRect shown = rect;
        shown.Intersect(inside);  // in place: the non-const overload
        if (shown != rect)
            return "cut by " + parent->GetName().utf8_string() + " (" +
                   wxString(parent->GetClassInfo()->GetClassName()).utf8_string() + "): " + describe(rect) +
                   " in " + describe(inside) + " shows " + describe(shown);
        if (parent == frame)
            break;
        rect.Offset(parent->GetPosition() + parent->GetClientAreaOrigin());
    }
    return "";
}

// The member names of the controls shown now (hidden pages are left out),
// except the status bar, which the frame places outside its inside.
std::vector<std::string> shownControls(LayoutProbe& frame)
{
    std::vector<std::string> shown;
    for (const std::string& member : LayoutProbe::controlMembers()) {
        if (member == "m_statusBar")
            continue;
        wxWindow* w = LayoutProbe::control(member)(frame);
        bool visible = true;
        for (wxWindow* v = w; v && v != &frame; v = v->GetParent())
            visible = visible && v->IsShown();
        if (visible)
            shown.push_back(member);
    }
    return shown;
}

void expectShownControlsWhole(LayoutProbe& frame, const std::string& when)
{
    for (const std::string& member : shownControls(frame)) {
        const std::string cut = clipping(LayoutProbe::control(member)(frame), &frame);
        EXPECT_EQ(cut, "") << member << " " << when << ", page " << frame.toolBook()->GetSelection();
    }
}

// Checks the frame as it stands (the first page of the book shown), then each
// other page of the book in turn.
void expectEveryControlWhole(LayoutProbe& frame, const std::string& when)
{
    wxChoicebook* book = frame.toolBook();
    ASSERT_EQ(book->GetSelection(), 0);
    expectShownControlsWhole(frame, when);
    for (size_t page = 1; page < book->GetPageCount(); ++page) {
        book->SetSelection(page);
        pumpEvents();
        expectShownControlsWhole(frame, when);
    }
    book->SetSelection(0);
}

class Visibility : public ::testing::Test {
protected:
    void SetUp() override { frame = new LayoutProbe; }
    void TearDown() override { destroyWindow(frame); }
    LayoutProbe* frame = nullptr;
};

TEST_F(Visibility, EveryControlShowsWholeAtTheOpeningSize)
{
    const wxSize opening = frame->GetSize();
    EXPECT_GE(opening.x, 980);
    EXPECT_GE(opening.y, 700);
    expectEveryControlWhole(*frame, "at the opening size");
}

// The frame cannot be made smaller than the size at which every control still
// shows; dragging its border to that size keeps them all whole.
TEST_F(Visibility, EveryControlShowsWholeAtTheSmallestSize)
{
    const wxSize smallest = frame->GetMinSize();
    ASSERT_TRUE(smallest.IsFullySpecified());
    frame->SetSize(smallest);
    frame->Layout();
    pumpEvents();
    expectEveryControlWhole(*frame, "at the smallest size");

    frame->SetSize(smallest.x - 100, smallest.y - 100);
    pumpEvents();
    EXPECT_GE(frame->GetSize().x, smallest.x);
    EXPECT_GE(frame->GetSize().y, smallest.y);
}

// The opening size is the smallest one unless that is below 980 x 700.
TEST_F(Visibility, OpensAtTheSmallestSizeThatShowsEveryControl)
{
    const wxSize smallest = frame->GetMinSize();
    EXPECT_EQ(frame->GetSize(), wxSize(std::max(980, smallest.x), std::max(700, smallest.y)));
}

// On screen GTK learns the window manager's frame, and sizes the status bar,
// only after the frame shows; the frame grows and lays out again, and nothing
// ends up under the status bar or beyond the window's edge.
TEST(VisibilityOnScreen, EveryControlShowsWholeOnceTheFrameIsShown)
{
    LayoutProbe* frame = new LayoutProbe;
    frame->layOutOnSize = true;
    showAndSettle(frame, LayoutProbe::control("m_panel3D")(*frame));
    EXPECT_TRUE(waitUntil([frame] { return frame->statusBar()->GetSize().y > 1; }));
    // Events posted meanwhile, as the program's own event loop would handle them.
    for (int round = 0; round < 10; ++round) {
        wxTheApp->ProcessPendingEvents();
        pumpEvents(20);
    }
    expectEveryControlWhole(*frame, "on screen");
    EXPECT_GE(frame->GetSize().x, 980);
    EXPECT_GE(frame->GetSize().y, 700);

    // Larger, then dragged back to 980 x 700, which the frame does not go below.
    frame->SetSize(frame->GetSize() + wxSize(200, 150));
    pumpEvents(200);
    frame->SetSize(980, 700);
    for (int round = 0; round < 10; ++round) {
        wxTheApp->ProcessPendingEvents();
        pumpEvents(20);
    }
    EXPECT_EQ(frame->GetSize(), frame->GetMinSize());
    expectEveryControlWhole(*frame, "on screen, resized to the smallest size");
    destroyWindow(frame);
}

}  // namespace
