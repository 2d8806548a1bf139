// A main window with the synthetic head phantom imported (64 x 64 x 48 voxels
// of 1 mm), shared by every test of one suite, and the geometry of its 3D view.
//
// 3D view at the identity rotation: model x right, y up, z towards the viewer;
// texture = model / extents. Event positions are window pixels, origin top left.
#ifndef ORVO_TEST_NAVIGATION_PHANTOM_WINDOW_H
#define ORVO_TEST_NAVIGATION_PHANTOM_WINDOW_H

#include <string>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "syntheticEvents.h"
#include "testData.h"
#include "viewsProbe.h"

class PhantomWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = new ViewsProbe;
        showAndSettle(window, window->editorPanel());
        const std::string dir = makeScratchDir("navigation");
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writePhantomFolder(dir))));
        pumpEvents(300);
        window->editor()->Refresh();
        window->editor()->Update();
        pumpEvents(100);
    }
    static void TearDownTestSuite()
    {
        window->Destroy();
        pumpEvents();
        window = nullptr;
    }
    void SetUp() override { drawAllViews(); }
    void TearDown() override
    {
        // Back to the state right after the import.
        wxGLVolumeRender::setDraw3DCrosshair(false);
        window->view()->setInteractionMode(NONE);
        window->view()->resetTransformations();
        pumpEvents(20);
    }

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

    static bool isIdentity(const Matrix16& m)
    {
        for (int i = 0; i < 16; ++i)
            if (m.m[i] != ((i % 5 == 0) ? 1.f : 0.f))
                return false;
        return true;
    }

    static inline ViewsProbe* window = nullptr;
};

#endif
