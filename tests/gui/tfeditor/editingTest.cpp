// Editing the curves with the mouse on a canvas of known size: adding with
// Shift, deleting with Control, moving by press, drag and release, the end
// points vertically only; the read-out of the last release; the modifier keys.
#include <cstdio>
#include <functional>
#include <string>

#include "editorFixture.h"

namespace {

using namespace editor_geometry;

std::string names(const std::vector<wxPoint>& points)
{
    std::string s;
    for (const wxPoint& p : points)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

// ---------------------------------------------------------------------------
// Shift-click adds a point only more than `offset` pixels from both
// neighbours; its height is clamped to the plot.
// ---------------------------------------------------------------------------

struct AddCase {
    const char* name;
    std::vector<int> preset;  // interior points added first (y = 150)
    int modifier;             // key held during the click; 0 for none
    int x, y;
    bool added;
    int expectedY;
};

class AddPoint : public EditorFixture, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddPoint, ShiftClick)
{
    const AddCase& c = GetParam();
    addPoints(c.preset);
    std::vector<wxPoint> expected = curve();
    ASSERT_EQ(expected.size(), c.preset.size() + 2) << names(expected);
    if (c.modifier)
        clickWith(c.modifier, c.x, c.y);
    else
        click(c.x, c.y);
    if (c.added) {
        auto at = expected.begin();
        while (at != expected.end() && at->x < c.x)
            ++at;
        expected.insert(at, wxPoint(c.x, c.expectedY));
    }
    EXPECT_EQ(names(curve()), names(expected));
    EXPECT_EQ(names(curve(GRAYSCALE_C)), names({{LEFT, BOTTOM}, {RIGHT, TOP}}));
}

const AddCase addCases[] = {
    {"OffsetFromTheLeftEndIsRefused", {}, WXK_SHIFT, LEFT + OFFSET, 150, false, 0},
    {"OneMoreFromTheLeftEndIsAccepted", {}, WXK_SHIFT, LEFT + OFFSET + 1, 150, true, 150},
    {"OffsetFromTheRightEndIsRefused", {}, WXK_SHIFT, RIGHT - OFFSET, 150, false, 0},
    {"OneMoreFromTheRightEndIsAccepted", {}, WXK_SHIFT, RIGHT - OFFSET - 1, 150, true, 150},
    {"OffsetRightOfAnInteriorPointIsRefused", {100}, WXK_SHIFT, 100 + OFFSET, 80, false, 0},
    {"OneMoreRightOfAnInteriorPointIsAccepted", {100}, WXK_SHIFT, 100 + OFFSET + 1, 80, true, 80},
    {"OffsetLeftOfAnInteriorPointIsRefused", {200}, WXK_SHIFT, 200 - OFFSET, 80, false, 0},
    {"AboveTheTopEdgeLandsOnIt", {}, WXK_SHIFT, 200, TOP - 10, true, TOP},
    {"BelowTheBottomEdgeLandsOnIt", {}, WXK_SHIFT, 200, BOTTOM + 15, true, BOTTOM},
    {"WithoutShiftNothing", {}, 0, 200, 150, false, 0},
    {"WithControlNothing", {}, WXK_CONTROL, 200, 150, false, 0},
    {"InTheLeftBandNothing", {}, WXK_SHIFT, LEFT + 5, 150, false, 0},
    {"InTheRightBandNothing", {}, WXK_SHIFT, RIGHT - 5, 150, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Rules, AddPoint, ::testing::ValuesIn(addCases),
                         [](const ::testing::TestParamInfo<AddCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Control-click deletes the interior point whose handle it hits; only the
// opacity curve reports the deletion.
// ---------------------------------------------------------------------------

struct DeleteCase {
    const char* name;
    ColorComponent channel;
    int x, y;
    bool deleted;
    const char* printed;
};

// What both deletion tables start from and how they read the report.
class Deletion : public EditorFixture {
protected:
    // Selects `channel` and adds a point at (200, 150) between its two end
    // points; the curve's points then.
    std::vector<wxPoint> curveWithMiddlePoint(ColorComponent channel)
    {
        editor->SelectColorComponent(channel);
        addPoints({200});
        return curve(channel);
    }
    // What `action` prints on standard output.
    static std::string printedBy(const std::function<void()>& action)
    {
        ::testing::internal::CaptureStdout();
        action();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

class DeletePoint : public Deletion, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeletePoint, ControlClick)
{
    const DeleteCase& c = GetParam();
    const std::vector<wxPoint> before = curveWithMiddlePoint(c.channel);
    ASSERT_EQ(before.size(), 3u);
    const std::string out = printedBy([&] { clickWith(WXK_CONTROL, c.x, c.y); });
    std::vector<wxPoint> expected = before;
    if (c.deleted)
        expected.erase(expected.begin() + 1);
    EXPECT_EQ(names(curve(c.channel)), names(expected));
    EXPECT_EQ(out, c.printed);
}

const DeleteCase deleteCases[] = {
    {"OpacityPointIsReported", OPACITY_C, 200, 150, true, "Deleted Point 200 150\n"},
    {"CornerOfTheHandleHitsThePoint", OPACITY_C, 204, 154, true, "Deleted Point 200 150\n"},
    {"OutsideTheHandleMisses", OPACITY_C, 205, 150, false, ""},
    {"GreyPointIsNotReported", GRAYSCALE_C, 200, 150, true, ""},
    // The end points' handles lie in the edge bands, where a Control-click
    // deletes nothing (it never reaches the deletion).
    {"ClickOnTheFirstPointInItsBand", OPACITY_C, LEFT, BOTTOM, false, ""},
    {"ClickOnTheLastPointInItsBand", OPACITY_C, RIGHT, TOP, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Hits, DeletePoint, ::testing::ValuesIn(deleteCases),
                         [](const ::testing::TestParamInfo<DeleteCase>& i) { return std::string(i.param.name); });

// The deletion itself refuses the two end points, which bound the curve,
// whichever channel and whatever part of their handles is hit.
struct EndDeleteCase {
    const char* name;
    ColorComponent channel;
    bool last;       // the last point, else the first
    int dx, dy;      // from the point's centre, inside its handle
};

std::ostream& operator<<(std::ostream& out, const EndDeleteCase& c) { return out << c.name; }

class EndPointDeletion : public Deletion, public ::testing::WithParamInterface<EndDeleteCase> {};

TEST_P(EndPointDeletion, IsRefused)
{
    const EndDeleteCase& c = GetParam();
    const std::vector<wxPoint> before = curveWithMiddlePoint(c.channel);
    ASSERT_EQ(before.size(), 3u);
    const wxPoint end = c.last ? before.back() : before.front();
    bool deleted = true;
    EXPECT_EQ(printedBy([&] { deleted = editor->DeletePoint(c.channel, end + wxPoint(c.dx, c.dy)); }), "");
    EXPECT_FALSE(deleted);
    EXPECT_EQ(names(curve(c.channel)), names(before));
    // The interior point is still deleted the same way.
    EXPECT_TRUE(editor->DeletePoint(c.channel, before[1]));
    EXPECT_EQ(curve(c.channel).size(), 2u);
}

const EndDeleteCase endDeleteCases[] = {
    {"OpacityFirst", OPACITY_C, false, 0, 0},
    {"OpacityLast", OPACITY_C, true, 0, 0},
    {"OpacityFirstHandleCorner", OPACITY_C, false, 4, -4},
    {"OpacityLastHandleCorner", OPACITY_C, true, -4, 4},
    {"GreyFirst", GRAYSCALE_C, false, 0, 0},
    {"GreyLast", GRAYSCALE_C, true, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Guard, EndPointDeletion, ::testing::ValuesIn(endDeleteCases),
                         [](const ::testing::TestParamInfo<EndDeleteCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Press on a point, drag, release: the point goes to the release position,
// clamped to the plot and to `offset` from its neighbours (at 100 and 300).
// ---------------------------------------------------------------------------

struct MoveCase {
    const char* name;
    wxPoint from, to;
    wxPoint expected;  // where the middle point (first at (200, 150)) ends
};

class MovePoint : public EditorFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovePoint, DragAndRelease)
{
    const MoveCase& c = GetParam();
    addPoints({100, 200, 300});
    drag(c.from, c.to);
    EXPECT_EQ(names(curve()), names({{LEFT, BOTTOM}, {100, 150}, c.expected, {300, 150}, {RIGHT, TOP}}));
}

const MoveCase moveCases[] = {
    {"InsideItsGap", {200, 150}, {250, 100}, {250, 100}},
    {"PressAnywhereOnTheHandle", {197, 147}, {250, 100}, {250, 100}},
    {"LeftOfItsLeftNeighbourStopsOffsetAway", {200, 150}, {50, 150}, {100 + OFFSET, 150}},
    {"RightOfItsRightNeighbourStopsOffsetAway", {200, 150}, {350, 120}, {300 - OFFSET, 120}},
    {"AboveTheTopStopsAtIt", {200, 150}, {220, TOP - 8}, {220, TOP}},
    {"BelowTheBottomStopsAtIt", {200, 150}, {180, BOTTOM + 8}, {180, BOTTOM}},
    {"ReleasedOverTheRightBandStays", {200, 150}, {380, 150}, {200, 150}},
    {"PressBesideEveryPointMovesNothing", {150, 150}, {250, 100}, {200, 150}},
};

INSTANTIATE_TEST_SUITE_P(Releases, MovePoint, ::testing::ValuesIn(moveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The end points move vertically only, within their own bands.
// ---------------------------------------------------------------------------

struct EndCase {
    const char* name;
    wxPoint from, to;
    wxPoint first, last;  // expected end points
};

class MoveEndPoint : public EditorFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MoveEndPoint, DragAndRelease)
{
    const EndCase& c = GetParam();
    drag(c.from, c.to);
    EXPECT_EQ(names(curve()), names({c.first, c.last}));
}

const EndCase endCases[] = {
    {"LastDownwards", {RIGHT, TOP}, {380, 100}, {LEFT, BOTTOM}, {RIGHT, 100}},
    {"LastBelowTheBottomStopsAtIt", {RIGHT, TOP}, {395, BOTTOM + 10}, {LEFT, BOTTOM}, {RIGHT, BOTTOM}},
    {"FirstUpwards", {LEFT, BOTTOM}, {20, 200}, {LEFT, 200}, {RIGHT, TOP}},
    {"FirstAboveTheTopStopsAtIt", {LEFT, BOTTOM}, {5, TOP - 9}, {LEFT, TOP}, {RIGHT, TOP}},
    {"LastIntoTheInteriorStays", {RIGHT, TOP}, {300, 100}, {LEFT, BOTTOM}, {RIGHT, TOP}},
    {"FirstIntoTheInteriorStays", {LEFT, BOTTOM}, {100, 200}, {LEFT, BOTTOM}, {RIGHT, TOP}},
    {"PressBesideTheLastPointMovesNothing", {RIGHT, 60}, {RIGHT, 100}, {LEFT, BOTTOM}, {RIGHT, TOP}},
};

INSTANTIATE_TEST_SUITE_P(Releases, MoveEndPoint, ::testing::ValuesIn(endCases),
                         [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

class Gestures : public EditorFixture {};

TEST_F(Gestures, PressAndReleaseWithoutMotionMoveNothing)
{
    addPoints({200});
    press(200, 150);
    release(250, 100);
    EXPECT_EQ(names(curve()), names({{LEFT, BOTTOM}, {200, 150}, {RIGHT, TOP}}));
}

TEST_F(Gestures, MotionWithoutTheButtonHeldIsNoDrag)
{
    addPoints({200});
    press(200, 150);
    moveTo(250, 100);
    release(250, 100);
    EXPECT_EQ(names(curve()), names({{LEFT, BOTTOM}, {200, 150}, {RIGHT, TOP}}));
}

// A pick left by a press that ended without a move does not make a later
// drag from elsewhere move that point.
TEST_F(Gestures, AnEarlierPickIsForgottenAtTheNextPress)
{
    addPoints({200});
    press(200, 150);
    release(200, 150);
    drag({150, 200}, {250, 100});
    EXPECT_EQ(names(curve()), names({{LEFT, BOTTOM}, {200, 150}, {RIGHT, TOP}}));
    press(RIGHT, TOP);
    release(RIGHT, TOP);
    drag({150, 200}, {380, 100});
    EXPECT_EQ(names(curve()), names({{LEFT, BOTTOM}, {200, 150}, {RIGHT, TOP}}));
}

TEST_F(Gestures, EditsActOnTheSelectedCurveOnly)
{
    editor->SelectColorComponent(GRAYSCALE_C);
    addPoints({200});
    drag({RIGHT, TOP}, {385, 200});
    EXPECT_EQ(names(curve(GRAYSCALE_C)), names({{LEFT, BOTTOM}, {200, 150}, {RIGHT, 200}}));
    EXPECT_EQ(names(curve(OPACITY_C)), names({{LEFT, BOTTOM}, {RIGHT, TOP}}));
}

TEST_F(Gestures, ComponentsWithoutACurveEditNothing)
{
    editor->SelectColorComponent(RED_C);
    addPoints({200});
    drag({RIGHT, TOP}, {385, 200});
    EXPECT_EQ(names(curve(OPACITY_C)), names({{LEFT, BOTTOM}, {RIGHT, TOP}}));
    EXPECT_EQ(names(curve(GRAYSCALE_C)), names({{LEFT, BOTTOM}, {RIGHT, TOP}}));
}

// The release ends the drag in the view state, wherever it happens.
TEST_F(Gestures, ReleaseEndsTheDrag)
{
    press(200, 150);
    dragTo(210, 150);
    EXPECT_TRUE(interactions->isMouseDrag());
    release(210, 150);
    EXPECT_FALSE(interactions->isMouseDrag());
}

// ---------------------------------------------------------------------------
// Read-out of the last release: scalar value 0 .. tfSize - 1 ("%d") and
// curve value 0 .. 1 ("%0.2f").
// ---------------------------------------------------------------------------

struct ReadOutCase {
    const char* name;
    int x, y;
    const char* scalar;
    const char* value;
};

class ReadOut : public EditorFixture, public ::testing::WithParamInterface<ReadOutCase> {};

TEST_P(ReadOut, Release)
{
    const ReadOutCase& c = GetParam();
    release(c.x, c.y);
    EXPECT_EQ(textX->GetValue().utf8_string(), c.scalar);
    EXPECT_EQ(textY->GetValue().utf8_string(), c.value);
}

const ReadOutCase readOutCases[] = {
    {"BottomLeftCorner", LEFT, BOTTOM, "0", "0.00"},
    // (200 - 12) * 256 / 376 = 128; (288 - 150) / 276 = 0.5
    {"Middle", 200, 150, "128", "0.50"},
    // (300 - 12) * 256 / 376 = 196.08; (288 - 219) / 276 = 0.25
    {"Quarter", 300, 219, "196", "0.25"},
    {"OnTheRightEdge", RIGHT, 150, "255", "0.50"},
    {"BeyondTheRightEdge", WIDTH - 2, 150, "255", "0.50"},
    {"BeyondTheLeftEdge", 2, 150, "0", "0.50"},
    {"AboveTheTop", 200, 2, "128", "1.00"},
    {"BelowTheBottom", 200, HEIGHT - 2, "128", "0.00"},
};

INSTANTIATE_TEST_SUITE_P(Positions, ReadOut, ::testing::ValuesIn(readOutCases),
                         [](const ::testing::TestParamInfo<ReadOutCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The edits follow the modifiers the press itself carries, not flags kept
// from key events: a key whose release went to another window does not stay
// held, and a key pressed while another control had the focus still counts.
// ---------------------------------------------------------------------------

struct StaleKeyCase {
    const char* name;
    int key;           // pressed over the editor, released elsewhere
    int pressState;    // modifiers the later press carries
    bool pointAdded;   // a Shift-click adds a point at (200, 150)
    bool pointDeleted; // a Control-click deletes the preset point at 200
};

class ModifierState : public EditorFixture, public ::testing::WithParamInterface<StaleKeyCase> {};

TEST_P(ModifierState, PressDecides)
{
    const StaleKeyCase& c = GetParam();
    addPoints({200});
    const std::vector<wxPoint> before = curve();
    if (c.key)
        synthetic::sendKey(editor, wxEVT_KEY_DOWN, c.key);  // its release goes to another window
    const int x = c.pointAdded ? 120 : 200;
    synthetic::sendMouse(editor, wxEVT_LEFT_DOWN, x, 150, synthetic::LEFT, 0, c.pressState);
    synthetic::sendMouse(editor, wxEVT_LEFT_UP, x, 150, synthetic::NO_BUTTON, 0, c.pressState);
    size_t expected = before.size();
    if (c.pointAdded)
        ++expected;
    if (c.pointDeleted)
        --expected;
    EXPECT_EQ(curve().size(), expected) << names(curve());
}

const StaleKeyCase staleKeyCases[] = {
    {"ShiftLeftOverTheEditorAddsNothing", WXK_SHIFT, wxMOD_NONE, false, false},
    {"ControlLeftOverTheEditorDeletesNothing", WXK_CONTROL, wxMOD_NONE, false, false},
    {"ShiftHeldAtThePressAdds", 0, wxMOD_SHIFT, true, false},
    {"ControlHeldAtThePressDeletes", 0, wxMOD_CONTROL, false, true},
};

INSTANTIATE_TEST_SUITE_P(Keys, ModifierState, ::testing::ValuesIn(staleKeyCases),
                         [](const ::testing::TestParamInfo<StaleKeyCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Shift and Control over the editor set the view state's flags.
// ---------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    int key;
    bool shifted, ctrled;  // while held
};

class ModifierKeys : public EditorFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ModifierKeys, HeldThenReleased)
{
    const KeyCase& c = GetParam();
    synthetic::sendKey(editor, wxEVT_KEY_DOWN, c.key);
    EXPECT_EQ(interactions->isShifted(), c.shifted);
    EXPECT_EQ(interactions->isCtrled(), c.ctrled);
    synthetic::sendKey(editor, wxEVT_KEY_UP, c.key);
    EXPECT_FALSE(interactions->isShifted());
    EXPECT_FALSE(interactions->isCtrled());
}

const KeyCase keyCases[] = {
    {"Shift", WXK_SHIFT, true, false},
    {"Control", WXK_CONTROL, false, true},
    {"Letter", 'A', false, false},
    {"Alt", WXK_ALT, false, false},
};

INSTANTIATE_TEST_SUITE_P(Keys, ModifierKeys, ::testing::ValuesIn(keyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The colour table follows each edit at the next repaint.
// ---------------------------------------------------------------------------

class TableFollows : public EditorFixture {};

// Table index of canvas column x: trunc((x - 12) * 256 / 376).
int entryOf(int x)
{
    return static_cast<int>((x - LEFT) * static_cast<float>(TF_SIZE) / (RIGHT - LEFT));
}

TEST_F(TableFollows, AddedPeakShowsInTheAlphaChannelOnly)
{
    repaint();
    const int k = entryOf(200);
    EXPECT_LT(editor->getColorTable()[4 * k + 3], 200);
    clickWith(WXK_SHIFT, 200, TOP);
    repaint();
    const unsigned char* rgba = editor->getColorTable();
    EXPECT_EQ(rgba[4 * k + 3], 255);
    EXPECT_EQ(rgba[4 * k + 0], rgba[4 * k + 1]);
    EXPECT_LT(rgba[4 * k + 0], 200);  // grey keeps its ramp
}

TEST_F(TableFollows, LastGreyPointDraggedToTheBottomDarkensTheEnd)
{
    editor->SelectColorComponent(GRAYSCALE_C);
    drag({RIGHT, TOP}, {385, BOTTOM});
    repaint();
    const unsigned char* rgba = editor->getColorTable();
    const int last = TF_SIZE - 1;
    EXPECT_EQ(rgba[4 * last + 0], 0);
    EXPECT_EQ(rgba[4 * last + 2], 0);
    EXPECT_GT(rgba[4 * last + 3], 250);  // opacity keeps its ramp
}

TEST_F(TableFollows, DeletedPointLeavesTheRampAgain)
{
    clickWith(WXK_SHIFT, 200, TOP);
    repaint();
    clickWith(WXK_CONTROL, 200, TOP);
    repaint();
    const int k = entryOf(200);
    EXPECT_NEAR(editor->getColorTable()[4 * k + 3], k * 255 / TF_SIZE, 1);
}

}  // namespace
