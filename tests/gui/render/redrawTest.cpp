// Which views an event redraws, counted by the paint events each image view
// receives: a motion with no button redraws nothing, a turn only the 3D view
// (coarser while the button is held, in full on release), a slice scroll its
// own view, the 3D view only when that plane is drawn or clips there, and the
// other slice views only when they draw the crosshair. The 3D view's depth
// read-back holds exactly its own pixels.
#include <string>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "syntheticEvents.h"
#include "testData.h"
#include "phantomSuite.h"
#include "viewsProbe.h"

namespace {

using synthetic::LEFT;
using synthetic::NO_BUTTON;
using synthetic::sendMouse;

const int VIEWS[4] = {orvoSAGITTAL, orvoCORONAL, orvoAXIAL, VOLUME3D};
// Time for posted repaints to arrive, ms.
const int SETTLE_MS = 200;
// Grey-level difference that counts a pixel as changed between two frames.
const int CHANGED_GREY = 8;

class Redraws : public PhantomSuite {
protected:
    static void SetUpTestSuite()
    {
        PhantomSuite::SetUpTestSuite();
        for (int v : VIEWS)
            window->canvas(v)->Bind(wxEVT_PAINT, [v](wxPaintEvent& e) {
                ++paints[v];
                e.Skip();
            });
    }
    void SetUp() override
    {
        drawAllViews();
        settle();
    }
    void TearDown() override
    {
        wxGLVolumeRender::setDraw3DCrosshair(false);
        wxGLVolumeRender::setDrawPlaneSide1(orvoAXIAL, false);
        wxGLVolumeRender::setClippingPlaneSide1(orvoAXIAL, false);
        window->view()->setInteractionMode(NONE);
        window->view()->resetTransformations();
        pumpEvents(50);
    }

    // Lets pending repaints happen, then starts counting afresh.
    static void settle()
    {
        pumpEvents(SETTLE_MS);
        for (int& p : paints)
            p = 0;
    }
    // Paints each view received since the last settle, after the pending ones.
    static void expectPainted(bool sagittal, bool coronal, bool axial, bool view3D)
    {
        pumpEvents(SETTLE_MS);
        const bool expected[4] = {sagittal, coronal, axial, view3D};
        const char* names[4] = {"sagittal", "coronal", "axial", "3D"};
        for (int v : VIEWS) {
            if (expected[v])
                EXPECT_GT(paints[v], 0) << names[v] << " view was not redrawn";
            else
                EXPECT_EQ(paints[v], 0) << names[v] << " view was redrawn";
        }
    }
    static wxPoint centre3D() { return wxPoint(view3D()->GetClientSize().x / 2, view3D()->GetClientSize().y / 2); }

    static inline int paints[4] = {0, 0, 0, 0};
};

TEST_F(Redraws, MotionWithoutAButtonRedrawsNothing)
{
    const wxPoint c = centre3D();
    for (InteractionMode mode : {NONE, ERASER, MEASURING}) {
        window->view()->setInteractionMode(mode);
        settle();
        for (int i = 0; i < 5; ++i)
            sendMouse(view3D(), wxEVT_MOTION, c.x + 3 * i, c.y, NO_BUTTON);
        sendMouse(window->canvas(orvoAXIAL), wxEVT_MOTION, 10, 10, NO_BUTTON);
        SCOPED_TRACE(mode);
        expectPainted(false, false, false, false);
    }
}

TEST_F(Redraws, TurningRedrawsOnlyThe3DView)
{
    const wxPoint c = centre3D();
    sendMouse(view3D(), wxEVT_LEFT_DOWN, c.x, c.y, LEFT);
    for (int i = 1; i <= 3; ++i)
        sendMouse(view3D(), wxEVT_MOTION, c.x + 6 * i, c.y + 2 * i, LEFT);
    expectPainted(false, false, false, true);
    settle();
    sendMouse(view3D(), wxEVT_LEFT_UP, c.x + 18, c.y + 6, NO_BUTTON);
    expectPainted(false, false, false, true);
}

TEST_F(Redraws, SliceScrollRedrawsItsViewAndWhereThePlaneShows)
{
    wxGLVolumeRender* axial = window->canvas(orvoAXIAL);
    const wxPoint middle(axial->GetClientSize().x / 2, axial->GetClientSize().y / 2);
    // The first slice change after the views were laid out makes GTK lay
    // out and repaint the whole frame once (toolkit layout, not a redraw the
    // program asks for); the counts start after it.
    sendMouse(axial, wxEVT_MOUSEWHEEL, middle.x, middle.y, NO_BUTTON, -120);
    settle();
    sendMouse(axial, wxEVT_MOUSEWHEEL, middle.x, middle.y, NO_BUTTON, 120);
    expectPainted(false, false, true, false);

    wxGLVolumeRender::setDrawPlaneSide1(orvoAXIAL, true);
    settle();
    sendMouse(axial, wxEVT_MOUSEWHEEL, middle.x, middle.y, NO_BUTTON, 120);
    expectPainted(false, false, true, true);
    wxGLVolumeRender::setDrawPlaneSide1(orvoAXIAL, false);

    wxGLVolumeRender::setClippingPlaneSide1(orvoAXIAL, true);
    settle();
    sendMouse(axial, wxEVT_MOUSEWHEEL, middle.x, middle.y, NO_BUTTON, -120);
    expectPainted(false, false, true, true);
    wxGLVolumeRender::setClippingPlaneSide1(orvoAXIAL, false);

    // The crosshair lines of the axial plane move in the other slice views.
    wxGLVolumeRender::setDraw3DCrosshair(true);
    settle();
    sendMouse(axial, wxEVT_MOUSEWHEEL, middle.x, middle.y, NO_BUTTON, -120);
    expectPainted(true, true, true, false);
}

// While the button is held the frame is coarser; the release brings back the
// full frame of the same view, pixel for pixel. Either way picking reads a
// depth buffer of exactly the view's pixels.
TEST_F(Redraws, TurningDrawsCoarseFramesAndTheFullFrameOnRelease)
{
    const wxPoint c = centre3D();
    const wxSize size = view3D()->GetClientSize();
    sendMouse(view3D(), wxEVT_LEFT_DOWN, c.x, c.y, LEFT);
    sendMouse(view3D(), wxEVT_MOTION, c.x + 12, c.y + 4, LEFT);
    ASSERT_TRUE(window->view()->isNavigating());
    const Frame coarse = grabFrame(view3D());
    EXPECT_EQ(window->view()->getDepthBufferLength(), size_t(size.x) * size.y);

    sendMouse(view3D(), wxEVT_LEFT_UP, c.x + 12, c.y + 4, NO_BUTTON);
    EXPECT_FALSE(window->view()->isNavigating());
    const Frame full = grabFrame(view3D());
    const Frame again = grabFrame(view3D());
    EXPECT_EQ(window->view()->getDepthBufferLength(), size_t(size.x) * size.y);
    ASSERT_EQ(full.rgb.size(), coarse.rgb.size());
    EXPECT_EQ(changedPixels(full, again, CHANGED_GREY), 0);
    EXPECT_GT(changedPixels(full, coarse, CHANGED_GREY), 0) << "the frame while turning is not coarser";
    // ...but shows the same head: most pixels agree.
    EXPECT_LT(changedPixels(full, coarse, CHANGED_GREY), full.width * full.height / 5);
}

}  // namespace
