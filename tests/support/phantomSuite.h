// A main window with the synthetic head phantom imported (64 x 64 x 48 voxels
// of 1 mm), shared by every test of one suite, and the geometry of its views.
//
// 3D view at the identity rotation: model x right, y up, z towards the viewer;
// texture = model / extents. Event positions are window pixels, origin top left.
#ifndef ORVO_TEST_PHANTOM_SUITE_H
#define ORVO_TEST_PHANTOM_SUITE_H

#include <string>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "viewsProbe.h"

class PhantomSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = new ViewsProbe;
        ASSERT_TRUE(showWithPhantom(window, "phantom"));
    }
    static void TearDownTestSuite() { destroyWindow(window); }

    // Draws every view now, so the view state holds their current viewports
    // and the 3D view's depth buffer (picking answers for the last frame).
    static void drawAllViews()
    {
        for (int v : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL, VOLUME3D})
            grabFrame(window->canvas(v));
    }
    static wxGLVolumeRender* view3D() { return window->canvas(VOLUME3D); }
    static wxSize size3D() { return view3D()->GetClientSize(); }
    static int slice(int plane) { return window->scrollBar(plane)->GetThumbPosition(); }
    static std::string sliceText(int plane) { return window->currentBox(plane)->GetValue().utf8_string(); }

    static inline ViewsProbe* window = nullptr;
};

#endif
