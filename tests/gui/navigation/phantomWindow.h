// The phantom window of the navigation tests: every test starts from the
// state right after the import, with every view drawn.
#ifndef ORVO_TEST_NAVIGATION_PHANTOM_WINDOW_H
#define ORVO_TEST_NAVIGATION_PHANTOM_WINDOW_H

#include "phantomSuite.h"
#include "syntheticEvents.h"
#include "testData.h"

class PhantomWindow : public PhantomSuite {
protected:
    void SetUp() override { drawAllViews(); }
    void TearDown() override
    {
        // Back to the state right after the import.
        wxGLVolumeRender::setDraw3DCrosshair(false);
        window->view()->setInteractionMode(NONE);
        window->view()->resetTransformations();
        pumpEvents(20);
    }

    static bool isIdentity(const Matrix16& m)
    {
        for (int i = 0; i < 16; ++i)
            if (m.m[i] != ((i % 5 == 0) ? 1.f : 0.f))
                return false;
        return true;
    }
};

#endif
