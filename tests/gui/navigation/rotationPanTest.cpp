// Rotation and pan of the 3D view by mouse drags on the imported phantom:
// the press anchors the gesture, each motion with the button held makes one
// step, the first pixel row and column are left out, and painting mode keeps
// the left button from rotating.
#include <cstdlib>

#include "phantomWindow.h"

namespace {

using synthetic::LEFT;
using synthetic::MIDDLE;
using synthetic::sendMouse;

const float PAN_STEP = 0.01f;          // model units per motion event outside the dead zone
const int CHANGED_GREY = 40;           // grey-level difference that counts a pixel as changed
const double CHANGED_FRACTION = 0.02;  // share of changed pixels that shows a turned silhouette
const float ZOOM_TO_FILL = 2.0f;       // scale 3: the head covers the whole 3D view

// One left drag over the 3D view: press at `from`, `steps` motions to `to`.
void leftDrag(wxWindow* view, wxPoint from, wxPoint to, int steps = 1)
{
    sendMouse(view, wxEVT_LEFT_DOWN, from.x, from.y, LEFT);
    for (int i = 0; i < steps; ++i)
        sendMouse(view, wxEVT_MOTION, to.x, to.y, LEFT);
}

int changedPixels(const Frame& a, const Frame& b)
{
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            changed += std::abs(a.grey(x, y) - b.grey(x, y)) > CHANGED_GREY;
    return changed;
}

class Rotation : public PhantomWindow {};

TEST_F(Rotation, LeftDragTurnsTheViewAndItsSilhouette)
{
    const wxSize s = size3D();
    const wxPoint centre(s.x / 2, s.y / 2);
    const Frame before = grabFrame(view3D());
    leftDrag(view3D(), centre, centre + wxPoint(s.x / 8, s.y / 16), 10);
    EXPECT_FALSE(isIdentity(window->view()->getRotationMatrix()));
    const Frame after = grabFrame(view3D());
    ASSERT_EQ(before.rgb.size(), after.rgb.size());
    EXPECT_GT(changedPixels(before, after), CHANGED_FRACTION * before.width * before.height);
}

TEST_F(Rotation, MotionAtThePressPointTurnsNothing)
{
    const wxSize s = size3D();
    const wxPoint centre(s.x / 2, s.y / 2);
    leftDrag(view3D(), centre, centre, 5);
    EXPECT_TRUE(isIdentity(window->view()->getRotationMatrix()));
}

// Each motion multiplies the rotation by the whole turn from the press point,
// so two motions to the same point turn twice as far as one.
TEST_F(Rotation, EveryMotionAddsTheTurnFromThePressPoint)
{
    const wxSize s = size3D();
    const wxPoint centre(s.x / 2, s.y / 2);
    const wxPoint to = centre + wxPoint(s.x / 10, 0);
    leftDrag(view3D(), centre, to, 1);
    const Matrix16 once = window->view()->getRotationMatrix();
    sendMouse(view3D(), wxEVT_MOTION, to.x, to.y, LEFT);
    const Matrix16 twice = window->view()->getRotationMatrix();
    // A turn about the vertical axis: m[0] = cos(angle).
    const double angleOnce = std::acos(once.m[0]);
    const double angleTwice = std::acos(twice.m[0]);
    EXPECT_GT(angleOnce, 0.01);
    EXPECT_NEAR(angleTwice, 2 * angleOnce, 1e-3);
}

TEST_F(Rotation, MotionWithoutAButtonTurnsNothing)
{
    const wxSize s = size3D();
    const wxPoint centre(s.x / 2, s.y / 2);
    sendMouse(view3D(), wxEVT_LEFT_DOWN, centre.x, centre.y, LEFT);
    sendMouse(view3D(), wxEVT_MOTION, centre.x + s.x / 8, centre.y);
    EXPECT_TRUE(isIdentity(window->view()->getRotationMatrix()));
    EXPECT_FALSE(window->view()->isMouseDrag());
}

// ---------------------------------------------------------------------------
// The first row and column of the 3D view take no part, even where the head
// covers them (the view is zoomed so the surface fills it).
// ---------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    // Target of the drag: 0 = first, 1 = second, -1 = one past the last pixel;
    // 'c' = centre of the other axis.
    int x, y;
    bool turns;
    // Whether picking alone finds the surface there; where it does, only the
    // edge rule can keep the drag from acting. (Picking reads window row y
    // from depth-buffer row height - 1 - y: row 0 is inside its viewport and
    // the row just past the last is outside.)
    bool pickable;
};

const int CENTRE = 'c';
const int PAST_END = -1;

class EdgePixels : public PhantomWindow, public ::testing::WithParamInterface<EdgeCase> {
protected:
    void SetUp() override
    {
        window->view()->incrementScale(ZOOM_TO_FILL);
        PhantomWindow::SetUp();
    }
    static int place(int code, int extent)
    {
        return code == CENTRE ? extent / 2 : code == PAST_END ? extent : code;
    }
};

TEST_P(EdgePixels, DragTarget)
{
    const EdgeCase& c = GetParam();
    const wxSize s = size3D();
    const wxPoint centre(s.x / 2, s.y / 2);
    const wxPoint to(place(c.x, s.x), place(c.y, s.y));
    float p[3];
    ASSERT_TRUE(window->view()->getFragment3DPosition(centre.x, centre.y, p));
    if (c.pickable) {
        ASSERT_TRUE(window->view()->getFragment3DPosition(to.x, to.y, p)) << "at " << to.x << "," << to.y;
    }
    leftDrag(view3D(), centre, to);
    EXPECT_EQ(!isIdentity(window->view()->getRotationMatrix()), c.turns);
    sendMouse(view3D(), wxEVT_MIDDLE_DOWN, centre.x, centre.y, MIDDLE);
    sendMouse(view3D(), wxEVT_MOTION, to.x, to.y, MIDDLE);
    const bool panned = window->view()->getTranslation(0) != 0.f || window->view()->getTranslation(1) != 0.f;
    EXPECT_EQ(panned, c.turns);
}

const EdgeCase edgeCases[] = {
    {"FirstColumn", 0, CENTRE, false, true},
    {"FirstRow", CENTRE, 0, false, true},
    {"SecondColumn", 1, CENTRE, true, true},
    {"SecondRow", CENTRE, 1, true, true},
    {"PastLastColumn", PAST_END, CENTRE, false, false},
    {"PastLastRow", CENTRE, PAST_END, false, false},
};

INSTANTIATE_TEST_SUITE_P(Edges, EdgePixels, ::testing::ValuesIn(edgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Pan: one step of 0.01 per motion and axis outside a dead zone around the
// press point (about 4 pixels here).
// ---------------------------------------------------------------------------

struct PanCase {
    const char* name;
    int dx, dy;   // pixels from the centre of the view, y down
    int motions;
    float expectX, expectY;
};

class Pan : public PhantomWindow, public ::testing::WithParamInterface<PanCase> {};

TEST_P(Pan, MiddleDrag)
{
    const PanCase& c = GetParam();
    const wxSize s = size3D();
    const wxPoint centre(s.x / 2, s.y / 2);
    sendMouse(view3D(), wxEVT_MIDDLE_DOWN, centre.x, centre.y, MIDDLE);
    for (int i = 0; i < c.motions; ++i)
        sendMouse(view3D(), wxEVT_MOTION, centre.x + c.dx, centre.y + c.dy, MIDDLE);
    EXPECT_FLOAT_EQ(window->view()->getTranslation(0), c.expectX);
    EXPECT_FLOAT_EQ(window->view()->getTranslation(1), c.expectY);
    EXPECT_TRUE(isIdentity(window->view()->getRotationMatrix()));
}

const PanCase panCases[] = {
    {"Right", 40, 0, 1, PAN_STEP, 0},
    {"Left", -40, 0, 1, -PAN_STEP, 0},
    {"Up", 0, -40, 1, 0, PAN_STEP},
    {"Down", 0, 40, 1, 0, -PAN_STEP},
    {"DiagonalMovesBothAxes", 40, 40, 1, PAN_STEP, -PAN_STEP},
    {"ThreeMotionsThreeSteps", 40, 0, 3, 3 * PAN_STEP, 0},
    {"InsideTheDeadZone", 2, -2, 3, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Steps, Pan, ::testing::ValuesIn(panCases),
                         [](const ::testing::TestParamInfo<PanCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Painting mode: the left button belongs to no navigation, the middle still pans.
// ---------------------------------------------------------------------------

class PaintingMode : public PhantomWindow {};

TEST_F(PaintingMode, LeftDragDoesNotTurn)
{
    window->view()->setInteractionMode(PAINTING);
    const wxSize s = size3D();
    const wxPoint centre(s.x / 2, s.y / 2);
    leftDrag(view3D(), centre, centre + wxPoint(s.x / 8, 0), 3);
    EXPECT_TRUE(isIdentity(window->view()->getRotationMatrix()));
}

TEST_F(PaintingMode, MiddleDragStillPans)
{
    window->view()->setInteractionMode(PAINTING);
    const wxSize s = size3D();
    const wxPoint centre(s.x / 2, s.y / 2);
    sendMouse(view3D(), wxEVT_MIDDLE_DOWN, centre.x, centre.y, MIDDLE);
    sendMouse(view3D(), wxEVT_MOTION, centre.x + 40, centre.y, MIDDLE);
    EXPECT_FLOAT_EQ(window->view()->getTranslation(0), PAN_STEP);
}

// ---------------------------------------------------------------------------
// A press on the background keeps the anchor of the earlier press.
// ---------------------------------------------------------------------------

TEST_F(Rotation, PressOnTheBackgroundKeepsTheEarlierAnchor)
{
    const wxSize s = size3D();
    const wxPoint centre(s.x / 2, s.y / 2);
    // Press at the centre, then on the background corner; a motion back to
    // the centre is then a motion onto the anchor, which turns nothing.
    sendMouse(view3D(), wxEVT_LEFT_DOWN, centre.x, centre.y, LEFT);
    float p[3];
    ASSERT_FALSE(window->view()->getFragment3DPosition(2, 2, p));
    sendMouse(view3D(), wxEVT_LEFT_DOWN, 2, 2, LEFT);
    sendMouse(view3D(), wxEVT_MOTION, centre.x, centre.y, LEFT);
    EXPECT_TRUE(isIdentity(window->view()->getRotationMatrix()));
}

// ---------------------------------------------------------------------------
// The drag flag follows every motion, on every canvas.
// ---------------------------------------------------------------------------

struct DragCase {
    const char* name;
    int view;
    int held;
    bool drag;
};

class DragFlag : public PhantomWindow, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragFlag, Motion)
{
    const DragCase& c = GetParam();
    window->view()->setMouseDrag(!c.drag);
    sendMouse(window->canvas(c.view), wxEVT_MOTION, 5, 5, c.held);
    EXPECT_EQ(window->view()->isMouseDrag(), c.drag);
}

const DragCase dragCases[] = {
    {"ThreeDLeftHeld", VOLUME3D, LEFT, true},
    {"ThreeDNoButton", VOLUME3D, synthetic::NO_BUTTON, false},
    {"AxialRightHeld", orvoAXIAL, synthetic::RIGHT, true},
    {"SagittalNoButton", orvoSAGITTAL, synthetic::NO_BUTTON, false},
    {"CoronalMiddleHeld", orvoCORONAL, MIDDLE, true},
};

INSTANTIATE_TEST_SUITE_P(Views, DragFlag, ::testing::ValuesIn(dragCases),
                         [](const ::testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// Shift and Control count only over the transfer-function editor: the image
// canvases have no key bindings, and the view state ignores their keys.
struct KeyCase {
    const char* name;
    int view;
    int key;
};

class KeysOverImageViews : public PhantomWindow, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeysOverImageViews, ChangeNoFlag)
{
    const KeyCase& c = GetParam();
    synthetic::sendKey(window->canvas(c.view), wxEVT_KEY_DOWN, c.key);
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = c.key;
    window->view()->KeyPressed(event, window->canvas(c.view), c.view);
    EXPECT_FALSE(window->view()->isShifted());
    EXPECT_FALSE(window->view()->isCtrled());
}

const KeyCase keyCases[] = {
    {"ShiftOverTheThreeDView", VOLUME3D, WXK_SHIFT},
    {"ControlOverTheThreeDView", VOLUME3D, WXK_CONTROL},
    {"ShiftOverTheAxialView", orvoAXIAL, WXK_SHIFT},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeysOverImageViews, ::testing::ValuesIn(keyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

// Over the editor they do count, through the same view state.
TEST_F(Rotation, ShiftOverTheEditorSetsTheFlag)
{
    synthetic::sendKey(window->editor(), wxEVT_KEY_DOWN, WXK_SHIFT);
    EXPECT_TRUE(window->view()->isShifted());
    synthetic::sendKey(window->editor(), wxEVT_KEY_UP, WXK_SHIFT);
    EXPECT_FALSE(window->view()->isShifted());
}

}  // namespace
