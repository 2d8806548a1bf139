// Markers in the control volume: what each object stamps (boxes of the brush,
// samples along lines), which mark wins where they overlap, that every redraw
// starts from clean marks, and that the texture receives them. Built on the
// ruler volume (256 x 16 x 8 voxels of 0.9375 x 0.9375 x 1.5 mm) with a 3 mm
// brush: a box of 3 x 3 x 2 voxels.
#include <algorithm>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "guiSupport.h"
#include "measureSupport.h"

namespace {

const UINT8 BRUSH_MM = 3;
const size_t BOX = 3 * 3 * 2;  // voxels of one 3 mm box on the ruler

class Markers : public MeasureWindow {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(load(rulerFolder()));
        cv->setBrushSize(BRUSH_MM);
    }
};

struct MarkerCase {
    const char* name;
    void (*build)(ControlVolume& cv);
    size_t reference, interest, line;  // voxels marked 3, 4 and 5
};

class MarkerCases : public Markers, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerCases, StampTheirBoxes)
{
    const MarkerCase& c = GetParam();
    c.build(*cv);
    EXPECT_EQ(countMarks(data, TAG003), c.reference);
    EXPECT_EQ(countMarks(data, TAG004), c.interest);
    EXPECT_EQ(countMarks(data, TAG005), c.line);
}

const MarkerCase markerCases[] = {
    {"ReferenceStampsOneBox", [](ControlVolume& cv) { cv.setTreePoint(cv.addPOR(), point3DAt(0.5f, 0.5f, 0.5f)); },
     BOX, 0, 0},
    {"InterestStampsOneBox", [](ControlVolume& cv) { cv.setTreePoint(cv.addPOI(), point3DAt(0.5f, 0.5f, 0.5f)); },
     0, BOX, 0},
    {"EveryPointIsStamped",
     [](ControlVolume& cv) {
         cv.setTreePoint(cv.addPOR(), point3DAt(0.2f, 0.5f, 0.5f));
         cv.setTreePoint(cv.addPOR(), point3DAt(0.4f, 0.5f, 0.5f));
         cv.setTreePoint(cv.addPOI(), point3DAt(0.6f, 0.5f, 0.5f));
         cv.setTreePoint(cv.addPOI(), point3DAt(0.8f, 0.5f, 0.5f));
     },
     2 * BOX, 2 * BOX, 0},
    {"UnplacedPointsStampNothing",
     [](ControlVolume& cv) {
         cv.addPOR();
         cv.addPOI();
         cv.drawMeasurementTags();
     },
     0, 0, 0},
    {"OneVertexLineDrawsNothing", [](ControlVolume& cv) { cv.setTreePoint(cv.addLINE(), point3DAt(0.5f, 0.5f, 0.5f)); },
     0, 0, 0},
    {"CoincidentVerticesGiveOneBox",
     [](ControlVolume& cv) {
         const wxTreeItemId line = cv.addLINE();
         cv.setTreePoint(line, point3DAt(0.5f, 0.5f, 0.5f));
         cv.setTreePoint(line, point3DAt(0.5f, 0.5f, 0.5f));
     },
     0, 0, BOX},
    {"MovedPointKeepsOnlyItsNewBox",
     [](ControlVolume& cv) {
         const wxTreeItemId reference = cv.addPOR();
         cv.setTreePoint(reference, point3DAt(0.2f, 0.5f, 0.5f));
         cv.setTreePoint(reference, point3DAt(0.8f, 0.5f, 0.5f));
     },
     BOX, 0, 0},
    {"DeletedPointLeavesNoMark",
     [](ControlVolume& cv) {
         const wxTreeItemId reference = cv.addPOR();
         cv.setTreePoint(reference, point3DAt(0.5f, 0.5f, 0.5f));
         cv.removeTreeItem(reference);
     },
     0, 0, 0},
    {"InterestCoversReference",
     [](ControlVolume& cv) {
         cv.setTreePoint(cv.addPOI(), point3DAt(0.5f, 0.5f, 0.5f));
         cv.setTreePoint(cv.addPOR(), point3DAt(0.5f, 0.5f, 0.5f));
     },
     0, BOX, 0},
    {"LineCoversBothPoints",
     [](ControlVolume& cv) {
         const wxTreeItemId line = cv.addLINE();
         cv.setTreePoint(line, point3DAt(0.5f, 0.5f, 0.5f));
         cv.setTreePoint(line, point3DAt(0.5f, 0.5f, 0.5f));
         cv.setTreePoint(cv.addPOR(), point3DAt(0.5f, 0.5f, 0.5f));
         cv.setTreePoint(cv.addPOI(), point3DAt(0.5f, 0.5f, 0.5f));
     },
     0, 0, BOX},
};

INSTANTIATE_TEST_SUITE_P(Measurements, MarkerCases, ::testing::ValuesIn(markerCases),
                         [](const ::testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

// A line along x marks every voxel between its ends, and nothing beyond the
// brush's reach past them.
TEST_F(Markers, LineMarksEveryVoxelBetweenItsEnds)
{
    const wxTreeItemId line = cv->addLINE();
    cv->setTreePoint(line, point3DAt(0.1f, 0.5f, 0.5f));
    cv->setTreePoint(line, point3DAt(0.9f, 0.5f, 0.5f));
    const UINT32 first = static_cast<UINT32>(0.1f * 256), last = static_cast<UINT32>(0.9f * 256);
    for (UINT32 x = 0; x < data->dim[0]; ++x) {
        const bool inside = x + 1 >= first && x <= last + 1;  // one voxel of brush either side
        EXPECT_EQ(markAt(data, x, 8, 4) == TAG005, inside) << "x " << x;
    }
    // The brush is 3 x 3 x 2 around each sample: rows 7..9, slices 3..4.
    EXPECT_EQ(markAt(data, 128, 6, 4), TAG000);
    EXPECT_EQ(markAt(data, 128, 9, 3), TAG005);
    EXPECT_EQ(markAt(data, 128, 8, 5), TAG000);
}

// The brush slider redraws the markers at once with the new box: 9 mm gives
// 9 x 9 x 6 voxels, 1 mm (thinner than a slice) still marks the voxel the
// point lies in.
TEST_F(Markers, BrushChangeRedrawsTheMarkers)
{
    cv->setTreePoint(cv->addPOR(), point3DAt(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(countMarks(data, TAG003), BOX);
    struct Step {
        int brushMm;
        size_t voxels;
    } steps[] = {{9, 9 * 9 * 6}, {1, 1}, {3, BOX}};
    for (const Step& s : steps) {
        wxScrollEvent changed(wxEVT_SCROLL_CHANGED, wxID_BrushSize, s.brushMm);
        changed.SetEventObject(window->brushSlider());
        window->brushSlider()->GetEventHandler()->ProcessEvent(changed);
        EXPECT_EQ(cv->getBrushSize(), s.brushMm);
        EXPECT_EQ(countMarks(data, TAG003), s.voxels) << "brush " << s.brushMm << " mm";
    }
}

// Each redraw clears marks 3 to 5 first, wherever they came from; the other
// marks and the depth channel stay.
TEST_F(Markers, RedrawClearsOnlyMeasurementMarks)
{
    const size_t voxels = size_t(data->dim[0]) * data->dim[1] * data->dim[2];
    for (size_t i = 0; i < voxels; ++i) {
        data->controlVolume[4 * i + MARKUP] = static_cast<UINT8>(i % 7);
        data->controlVolume[4 * i + DEPTH] = 9;
    }
    cv->drawMeasurementTags();
    for (size_t i = 0; i < voxels; ++i) {
        const UINT8 before = static_cast<UINT8>(i % 7);
        const bool measurement = before >= TAG003 && before <= TAG005;
        ASSERT_EQ(data->controlVolume[4 * i + MARKUP], measurement ? TAG000 : before) << "voxel " << i;
        ASSERT_EQ(data->controlVolume[4 * i + DEPTH], 9) << "voxel " << i;
    }
}

// What the shaders read: the texture on unit 2 holds the markers after a placement.
TEST_F(Markers, PlacementUploadsTheMarkers)
{
    cv->setTreePoint(cv->addPOI(), point3DAt(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(wxGLVolumeRender::MakeSharedContextCurrent());
    glActiveTexture(GL_TEXTURE2);
    const size_t bytes = size_t(data->dim[0]) * data->dim[1] * data->dim[2] * 4;
    std::vector<UINT8> texels(bytes, 0xAB);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_TRUE(std::equal(texels.begin(), texels.end(), data->controlVolume));
    size_t interest = 0;
    for (size_t i = MARKUP; i < bytes; i += 4)
        interest += texels[i] == TAG004;
    EXPECT_EQ(interest, BOX);
}

}  // namespace
