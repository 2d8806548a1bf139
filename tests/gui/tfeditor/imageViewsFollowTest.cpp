// The image views follow each edit of the transfer function: the editor's
// repaint uploads the colour table into the context the views draw with and
// asks them to repaint. Shown on the imported head phantom.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "syntheticEvents.h"
#include "testData.h"
#include "phantomSuite.h"
#include "viewsProbe.h"

namespace {

using synthetic::LEFT;
using synthetic::sendMouse;

const int BACKGROUND_GREY = 128;    // the 3D view's clear colour
const int BACKGROUND_TOLERANCE = 3;
const int TISSUE_GREY = 60;         // the middle of each slice view is brighter than this
const int BLACK_GREY = 20;
const int SETTLE_MS = 400;          // the editor's paint, then the views' paints

class ImageViewsFollow : public PhantomSuite {
protected:
    void TearDown() override
    {
        window->editor()->ResetTransfer();
        window->view()->RefreshCanvas(TRANSFERCANVAS);
        pumpEvents(SETTLE_MS);
    }

    // Drags the last point of the selected curve down to the bottom edge (the
    // height of the first point, after a reset): the curve becomes 0
    // everywhere. The plot's geometry is the one of the editor's set-up, so
    // the points give it, not the canvas's present size.
    static void dragLastPointToTheBottom(ColorComponent channel)
    {
        TransferCanvas* editor = window->editor();
        const std::vector<wxPoint> curve = editor->getCurve(channel);
        ASSERT_EQ(curve.size(), 2u);
        const wxPoint last = curve.back();
        const int bottom = curve.front().y;
        sendMouse(editor, wxEVT_LEFT_DOWN, last.x, last.y, LEFT);
        sendMouse(editor, wxEVT_MOTION, last.x - 2, (last.y + bottom) / 2, LEFT);
        sendMouse(editor, wxEVT_MOTION, last.x - 2, bottom, LEFT);
        sendMouse(editor, wxEVT_LEFT_UP, last.x - 2, bottom);
        ASSERT_EQ(editor->getCurve(channel).back(), wxPoint(last.x, bottom));
        pumpEvents(SETTLE_MS);
    }
    static int centreGrey(int view)
    {
        const Frame f = grabFrame(window->canvas(view));
        return f.grey(f.width / 2, f.height / 2);
    }

};


TEST_F(ImageViewsFollow, ZeroOpacityEmptiesTheThreeDView)
{
    ASSERT_GT(std::abs(centreGrey(VOLUME3D) - BACKGROUND_GREY), BACKGROUND_TOLERANCE);
    dragLastPointToTheBottom(OPACITY_C);
    const unsigned char* rgba = window->editor()->getColorTable();
    EXPECT_EQ(rgba[4 * (window->editor()->getTFSize() - 1) + 3], 0);
    EXPECT_NEAR(centreGrey(VOLUME3D), BACKGROUND_GREY, BACKGROUND_TOLERANCE);
}

TEST_F(ImageViewsFollow, ZeroGreyBlackensTheSliceViews)
{
    for (int view : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL})
        ASSERT_GT(centreGrey(view), TISSUE_GREY) << "view " << view;
    window->editor()->SelectColorComponent(GRAYSCALE_C);
    dragLastPointToTheBottom(GRAYSCALE_C);
    for (int view : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL})
        EXPECT_LT(centreGrey(view), BLACK_GREY) << "view " << view;
}

}  // namespace
