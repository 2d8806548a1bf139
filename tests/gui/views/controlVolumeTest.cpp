// The control volume's class behaviour: brush stamps through the box brush
// (sizes, the surface-tag rule, clipping at the volume's edges), clearing and
// renaming marks per channel, and the texture the shaders read.
#include <algorithm>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "guiSupport.h"
#include "orvoControlVolume.h"
#include "syntheticDicom.h"
#include "testData.h"
#include "viewsProbe.h"

namespace {

// A record of 32 x 32 x 16 voxels with the worked example's spacing; no GL
// canvas exists for it, so uploads are skipped and only the array changes.
struct MarkRecord {
    DCMDataType data;
    std::vector<UINT8> marks;
    MarkRecord()
    {
        data.dim[0] = 32;
        data.dim[1] = 32;
        data.dim[2] = 16;
        data.space[0] = data.space[1] = 0.9375f;
        data.space[2] = 1.5f;
        data.dtype = DATRAW_USHORT;
        data.buffer_length = 32 * 32 * 16 * 2;
        marks.assign(32 * 32 * 16 * 4, 0);
        data.controlVolume = marks.data();
    }
    size_t count(UINT32 channel, UINT8 value) const
    {
        size_t n = 0;
        for (size_t i = channel; i < marks.size(); i += 4)
            n += marks[i] == value;
        return n;
    }
};

struct StampCase {
    const char* name;
    UINT8 brushMm;
    UINT8 tag;
    bool byPosition;          // stamp at a normalised position instead of voxel indices
    UINT32 voxel[3];
    float position[3];
    size_t expectedVoxels;
    UINT8 brushAfter;
};

class BrushStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(BrushStamp, MarksTheBoxOfVoxels)
{
    const StampCase& c = GetParam();
    MarkRecord record;
    ControlVolume volume(&record.data, 0);
    volume.setBrushSize(c.brushMm);
    if (c.byPosition) {
        Point3D p;
        p.vx = c.position[0];
        p.vy = c.position[1];
        p.vz = c.position[2];
        volume.setTag(p, MARKUP, c.tag);
    } else {
        volume.setTag(c.voxel[0], c.voxel[1], c.voxel[2], MARKUP, c.tag);
    }
    EXPECT_EQ(record.count(MARKUP, c.tag), c.expectedVoxels);
    EXPECT_EQ(record.count(DEPTH, 0), record.marks.size() / 4) << "another channel was written";
    EXPECT_EQ(volume.getBrushSize(), c.brushAfter);
}

const StampCase stampCases[] = {
    // 9 mm over (0.9375, 0.9375, 1.5) mm: 9 x 9 x 6 voxels.
    {"NineMillimetresWorkedExample", 9, TAG003, false, {16, 16, 8}, {0, 0, 0}, 9 * 9 * 6, 9},
    // The surface mark always uses 3 mm (3 x 3 x 2) and leaves the brush there.
    {"SurfaceMarkUsesThreeMillimetres", 9, TAG002, false, {16, 16, 8}, {0, 0, 0}, 3 * 3 * 2, 3},
    // 1 mm is thinner than a 1.5 mm slice: the brush still covers the voxel
    // under it (at least one voxel along every axis).
    {"BrushThinnerThanASliceMarksItsVoxel", 1, TAG004, false, {16, 16, 8}, {0, 0, 0}, 1, 1},
    // At the first voxel only the non-negative offsets land: 5 x 5 x 3.
    {"CornerIsClipped", 9, TAG004, false, {0, 0, 0}, {0, 0, 0}, 5 * 5 * 3, 9},
    // A centre beyond the volume (wrapped negative index) marks nothing.
    {"OutsideMarksNothing", 9, TAG005, false, {0xFFFFFFF0u, 16, 8}, {0, 0, 0}, 0, 9},
    // Position 1.0 (the far face) is the last voxel: the box is clipped there,
    // keeping its centre and negative x offset (-1).
    {"PositionOneIsTheLastVoxel", 3, TAG005, true, {0, 0, 0}, {1.0f, 0.5f, 0.5f}, 2 * 3 * 2, 3},
    {"PositionInsideStampsWholeBox", 3, TAG006, true, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 3 * 3 * 2, 3},
};

INSTANTIATE_TEST_SUITE_P(ControlVolume, BrushStamp, ::testing::ValuesIn(stampCases),
                         [](const ::testing::TestParamInfo<StampCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Clearing and renaming: every voxel starts with MARKUP cycling through 0..6
// and DEPTH code 77.
// ---------------------------------------------------------------------------

struct ChannelCase {
    const char* name;
    void (*apply)(ControlVolume&);
    UINT8 markupAfter[7];  // what each starting mark 0..6 becomes
    UINT8 depthAfter;
};

class ChannelRules : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelRules, ChangeOnlyWhatTheyName)
{
    const ChannelCase& c = GetParam();
    MarkRecord record;
    for (size_t v = 0; v < record.marks.size() / 4; ++v) {
        record.marks[4 * v + MARKUP] = static_cast<UINT8>(v % 7);
        record.marks[4 * v + DEPTH] = 77;
    }
    ControlVolume volume(&record.data, 0);
    c.apply(volume);
    for (size_t v = 0; v < record.marks.size() / 4; ++v) {
        ASSERT_EQ(record.marks[4 * v + MARKUP], c.markupAfter[v % 7]) << "voxel " << v;
        ASSERT_EQ(record.marks[4 * v + DEPTH], c.depthAfter) << "voxel " << v;
        ASSERT_EQ(record.marks[4 * v + 2], 0) << "voxel " << v;
    }
}

const ChannelCase channelCases[] = {
    {"ClearAllMarksKeepsDepth", [](ControlVolume& v) { v.clearControlVolume(MARKUP, TAG000); },
     {0, 0, 0, 0, 0, 0, 0}, 77},
    {"ClearErasedKeepsOtherMarks", [](ControlVolume& v) { v.clearControlVolume(MARKUP, TAG001); },
     {0, 0, 2, 3, 4, 5, 6}, 77},
    {"ClearSurfaceMarks", [](ControlVolume& v) { v.clearControlVolume(MARKUP, TAG002); },
     {0, 1, 0, 3, 4, 5, 6}, 77},
    {"FinishedStrokeBecomesErased", [](ControlVolume& v) { v.replaceTag(MARKUP, TAG006, TAG001); },
     {0, 1, 2, 3, 4, 5, 1}, 77},
    {"ClearDepthKeepsMarks", [](ControlVolume& v) { v.clearControlVolume(DEPTH, 0); },
     {0, 1, 2, 3, 4, 5, 6}, 0},
    {"ClearOtherDepthCodeChangesNothing", [](ControlVolume& v) { v.clearControlVolume(DEPTH, 78); },
     {0, 1, 2, 3, 4, 5, 6}, 77},
    {"BrushChangeRedrawsMeasurementMarks", [](ControlVolume& v) { v.setBrushSize(5); },
     {0, 1, 2, 0, 0, 0, 6}, 77},
};

INSTANTIATE_TEST_SUITE_P(ControlVolume, ChannelRules, ::testing::ValuesIn(channelCases),
                         [](const ::testing::TestParamInfo<ChannelCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Textures in the shared context: the control volume on unit 2 (nearest
// filtering, the array byte for byte) and the colour table on unit 0.
// ---------------------------------------------------------------------------

class Textures : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = newShownWindow<ViewsProbe>();
        const std::string folder =
            synthetic::writeSeriesFolder(makeScratchDir("textures") + "/series", synthetic::seriesOf(12, 10, 6));
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(folder)));
        paintAfterImport(window);
        grabFrame(window->canvas(VOLUME3D));
    }
    void TearDown() override { destroyWindow(window); }
    ViewsProbe* window = nullptr;
};

TEST_F(Textures, ControlVolumeTextureHoldsTheArray)
{
    DCMDataType* data = window->record();
    ControlVolume* volume = window->controlVolume();
    volume->setBrushSize(3);
    volume->setTag(5, 5, 3, MARKUP, TAG004);
    volume->setTag(2, 2, 1, DEPTH, 200);
    volume->LoadControlVolume();

    ASSERT_TRUE(wxGLVolumeRender::MakeSharedContextCurrent());
    glActiveTexture(GL_TEXTURE2);
    GLint width = 0, depth = 0, minFilter = 0, magFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &depth);
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(depth, 6);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(magFilter, GL_NEAREST);
    const size_t bytes = size_t(data->dim[0]) * data->dim[1] * data->dim[2] * 4;
    std::vector<UINT8> texels(bytes, 0xAB);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_TRUE(std::equal(texels.begin(), texels.end(), data->controlVolume));
    EXPECT_GT(std::count(texels.begin(), texels.end(), TAG004), 0);
}

TEST_F(Textures, ColourTableLandsInTheSharedContext)
{
    TransferCanvas* editor = window->editor();
    ASSERT_TRUE(wxGLVolumeRender::MakeSharedContextCurrent());
    glActiveTexture(GL_TEXTURE0);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
    ASSERT_EQ(width, editor->getTFSize());
    std::vector<unsigned char> texels(size_t(width) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_TRUE(std::equal(texels.begin(), texels.end(), editor->getColorTable()));
}

}  // namespace
