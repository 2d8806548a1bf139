// The default 1 mm brush on slices thicker than 1 mm: the eraser still marks
// the voxel under the pointer (a brush covers at least one voxel per axis).
// Head phantom of 64 x 64 x 16 voxels of 1 x 1 x 4 mm, seen down the slices.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "paintingProbe.h"
#include "syntheticDicom.h"
#include "testData.h"

namespace {

// Shares one imported phantom between its tests. Unlike ToolsWindow it has no per-test reset, so a
// test must put back whatever it changes.
class ThickSlices : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = new PaintingProbe;
        showAndSettle(window, window->editorPanel());
        const std::string dir = makeScratchDir("thick-slices");
        synthetic::writeHeadPhantom(dir, synthetic::makeHeadPhantom(64, 64, 16, 1, 1, 4));
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(dir)));
        pumpEvents(300);
    }
    static void TearDownTestSuite()
    {
        // Destroying a top-level window is deferred to the event loop, so events are pumped before
        // the pointer is dropped.
        window->Destroy();
        pumpEvents();
        window = nullptr;
    }
    static size_t voxels()
    {
        const DCMDataType* d = window->record();
        return static_cast<size_t>(d->dim[0]) * d->dim[1] * d->dim[2];
    }
    static size_t marks(unsigned char tag) { return countMarks(window->record()->controlVolume, voxels(), MARKUP, tag); }

    static PaintingProbe* window;
};

PaintingProbe* ThickSlices::window = nullptr;

TEST_F(ThickSlices, OneMillimetreBrushErasesTheVoxelUnderThePointer)
{
    // With 4 mm slices the brush spans only a quarter of a voxel along that axis; at 1 mm spacing
    // the test would prove nothing.
    ASSERT_EQ(window->record()->space[2], 4.f);
    ASSERT_EQ(window->controlVolume()->getBrushSize(), 1) << "the brush starts at 1 mm";
    wxGLVolumeRender* canvas = window->canvas(VOLUME3D);
    const int x = window->view()->getViewport(VOLUME3D)[2] / 2;
    const int y = window->view()->getViewport(VOLUME3D)[3] / 2;
    // Picking depends on a drawn frame, so each try draws a new one until the view's centre hits
    // the head.
    ASSERT_TRUE(waitUntil([&] {
        grabFrame(canvas);
        float p[3];
        return window->view()->getFragment3DPosition(x, y, p);
    }));
    synthetic::click(window->eraserButton());
    sendMouse(canvas, wxEVT_RIGHT_DOWN, x, y, synthetic::RIGHT);
    // The press alone must mark one voxel, before any motion widens the stroke.
    EXPECT_EQ(marks(TAG006), 1u) << "one voxel per axis at the press";
    // Six moves of 2 pixels end at x + 12, where the button is released.
    for (int i = 1; i <= 6; ++i)
        sendMouse(canvas, wxEVT_MOTION, x + 2 * i, y, synthetic::RIGHT);
    sendMouse(canvas, wxEVT_RIGHT_UP, x + 12, y, synthetic::NO_BUTTON);
    // After the release no voxel may keep the stroke's temporary tag TAG006, and at least two must
    // carry TAG001.
    EXPECT_GE(marks(TAG001), 2u) << "the stroke erased nothing";
    EXPECT_EQ(marks(TAG006), 0u);
    synthetic::click(window->eraserButton());
}

}  // namespace
