// What the four views show after the synthetic head phantom (64 x 64 x 48
// voxels of 1 mm, axial, no reorientation) is imported through the directory
// import: the 3D silhouette, the slice cross-sections and where the marker lies
// in each, picking on the surface, erased voxels and clipping.
//
// Screen geometry used below: the 3D view draws into the orthographic box
// -0.6..0.6; the 3D box is centred, model x right and y up at the identity
// rotation; texture = model / extents. The slice views draw their image in
// its own part of the view (found in the frame).
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "syntheticDicom.h"
#include "testData.h"
#include "viewsProbe.h"

namespace {

const double ORTHO_HALF = 0.6;        // half width of the orthographic box, model units
const int BACKGROUND_TOLERANCE = 3;   // grey levels around the 3D view's clear colour
const int BACKGROUND_GREY = 128;
// Band around the ideal outline left unchecked, in voxels: the voxelised
// ellipsoid's steps and the trilinear filter reach up to about this far out.
// The 3D view's noise cut is judged on values smoothed over about a voxel,
// which moves a sharp edge by up to a voxel at thresholds far below its top.
const double EDGE_MARGIN_VOXELS = 2.5;
const double PICK_TOLERANCE_VOXELS = 2;
const int BRIGHT_GREY = 245;          // the marker (and the scalp) show white

bool isBackground(const Frame& f, int x, int y)
{
    return std::abs(f.grey(x, y) - BACKGROUND_GREY) <= BACKGROUND_TOLERANCE;
}

// Pixel of a point given in view coordinates (-0.6..0.6, y up).
void viewToPixel(const Frame& f, double X, double Y, int* px, int* py)
{
    *px = static_cast<int>((X + ORTHO_HALF) / (2 * ORTHO_HALF) * f.width);
    *py = static_cast<int>((ORTHO_HALF - Y) / (2 * ORTHO_HALF) * f.height);
}

class PhantomViews : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        phantom = synthetic::makeHeadPhantom();
        window = new ViewsProbe;
        showAndSettle(window, window->editorPanel());
        const std::string dir = makeScratchDir("phantom-views");
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writePhantomFolder(dir))));
        pumpEvents(300);
        // The editor's first repaint uploads the colour table.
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
    void TearDown() override
    {
        // Back to the state after the import.
        wxGLVolumeRender::setClippingPlaneSide1(orvoCORONAL, false);
        window->view()->resetTransformations();
        pumpEvents(20);
    }

    // Texture coordinate of the centre of voxel i along an axis of n voxels.
    static double texOf(double voxel, unsigned n) { return (voxel + 0.5) / n; }

    static synthetic::HeadPhantom phantom;
    static ViewsProbe* window;
};

synthetic::HeadPhantom PhantomViews::phantom;
ViewsProbe* PhantomViews::window = nullptr;

TEST_F(PhantomViews, ImportedRecordIsTheWrittenPhantom)
{
    const DCMDataType* data = window->record();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->dim[0], phantom.columns);
    EXPECT_EQ(data->dim[1], phantom.rows);
    EXPECT_EQ(data->dim[2], phantom.slices);
    EXPECT_FLOAT_EQ(data->extents[2], 0.75f);
}

// The scalp ellipsoid seen from the front: inside its outline (less a margin)
// every pixel shows tissue (its depth is a surface point), outside it (plus a
// margin) the background colour with no surface behind it.
TEST_F(PhantomViews, ThreeDViewShowsTheSilhouetteAtItsSizeAndPlace)
{
    const Frame f = grabFrame(window->canvas(VOLUME3D));
    ASSERT_GT(f.width, 100);
    const DCMDataType* data = window->record();
    // Scalp radii in model units (x right, y up on screen), about the box centre.
    const double rx = phantom.scalpRadii[0] / phantom.columns * data->extents[0];
    const double ry = phantom.scalpRadii[1] / phantom.rows * data->extents[1];
    const double pxPerUnit = f.width / (2 * ORTHO_HALF);
    int insideMisses = 0, outsideHits = 0, inside = 0, outside = 0;
    for (int y = 0; y < f.height; y += 3)
        for (int x = 0; x < f.width; x += 3) {
            const double X = (x + 0.5) / pxPerUnit - ORTHO_HALF;
            const double Y = ORTHO_HALF - (y + 0.5) / pxPerUnit;
            const double r = std::sqrt((X / rx) * (X / rx) + (Y / ry) * (Y / ry));
            const double marginR = EDGE_MARGIN_VOXELS / phantom.columns / std::min(rx, ry);
            float p[3];
            const bool surface = window->view()->getFragment3DPosition(x, y, p);
            if (r < 1 - marginR) {
                ++inside;
                insideMisses += !surface;
            } else if (r > 1 + marginR) {
                ++outside;
                outsideHits += surface || !isBackground(f, x, y);
            }
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(insideMisses, 0) << "of " << inside << " pixels inside the outline";
    EXPECT_EQ(outsideHits, 0) << "of " << outside << " pixels outside the outline";
}

// Picking the centre pixel lands on the front of the scalp: texture (0.5, 0.5)
// and the scalp's largest z, within a voxel or two.
TEST_F(PhantomViews, PickingTheCentreLandsOnTheOuterSurface)
{
    grabFrame(window->canvas(VOLUME3D));
    const int* vp = window->view()->getViewport(VOLUME3D);
    float p[3] = {-1, -1, -1};
    ASSERT_TRUE(window->view()->getFragment3DPosition(vp[2] / 2, vp[3] / 2, p));
    const double frontZ = texOf(phantom.centre[2] + phantom.scalpRadii[2], phantom.slices);
    EXPECT_NEAR(p[0], 0.5, 2.0 / vp[2] + 1.0 / phantom.columns);
    EXPECT_NEAR(p[1], 0.5, 2.0 / vp[3] + 1.0 / phantom.rows);
    EXPECT_NEAR(p[2], frontZ, PICK_TOLERANCE_VOXELS / phantom.slices);
}

TEST_F(PhantomViews, PickingTheBackgroundFails)
{
    grabFrame(window->canvas(VOLUME3D));
    float p[3] = {7, 7, 7};
    EXPECT_FALSE(window->view()->getFragment3DPosition(2, 2, p));
    EXPECT_EQ(p[0], 7.f);
}

// Erased voxels (TAG001) in the front half vanish: the view then shows, and
// picking reaches, the cut face in the middle of the volume.
TEST_F(PhantomViews, ErasedVoxelsAreHidden)
{
    DCMDataType* data = window->record();
    const size_t slice = size_t(data->dim[0]) * data->dim[1];
    const unsigned cut = data->dim[2] / 2;
    for (size_t i = cut * slice; i < slice * data->dim[2]; ++i)
        data->controlVolume[4 * i + MARKUP] = TAG001;
    window->controlVolume()->LoadControlVolume();
    grabFrame(window->canvas(VOLUME3D));
    const int* vp = window->view()->getViewport(VOLUME3D);
    float p[3];
    const bool picked = window->view()->getFragment3DPosition(vp[2] / 2, vp[3] / 2, p);
    window->controlVolume()->clearControlVolume(MARKUP, TAG001);
    ASSERT_TRUE(picked);
    EXPECT_NEAR(p[2], double(cut) / data->dim[2], PICK_TOLERANCE_VOXELS / data->dim[2]);
}

// Clipping at the coronal plane through the middle removes the half above it:
// in this axial series the coronal plane holds texture y (model y, up on the
// screen at the identity rotation) constant, so the upper part of the
// silhouette becomes background.
TEST_F(PhantomViews, CoronalClippingRemovesTheUpperHalf)
{
    const double probe = 0.25;  // model units above and below the centre
    Frame f = grabFrame(window->canvas(VOLUME3D));
    int x, yUp, yDown;
    viewToPixel(f, 0, probe, &x, &yUp);
    viewToPixel(f, 0, -probe, &x, &yDown);
    ASSERT_FALSE(isBackground(f, x, yUp));
    ASSERT_FALSE(isBackground(f, x, yDown));

    wxGLVolumeRender::setClippingPlaneSide1(orvoCORONAL, true);
    f = grabFrame(window->canvas(VOLUME3D));
    EXPECT_TRUE(isBackground(f, x, yUp));
    EXPECT_FALSE(isBackground(f, x, yDown));
}

// Each slice view, at the middle slices, shows the phantom's cross-section:
// tissue in the middle, background in the corners of its image.
TEST_F(PhantomViews, SliceViewsShowTheCrossSection)
{
    for (int view : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL}) {
        const Frame f = grabFrame(window->canvas(view));
        ASSERT_GT(f.width, 50) << "view " << view;
        const PixelRect r = findDrawnImage(f);
        ASSERT_GT(r.width, 0) << "view " << view;
        EXPECT_GT(f.grey(r.x + r.width / 2, r.y + r.height / 2), 60) << "view " << view;
        EXPECT_LT(f.grey(r.x + r.width / 20, r.y + r.height / 20), 20) << "view " << view;
    }
}

// ---------------------------------------------------------------------------
// Where the marker shows in each slice view. The phantom is an axial series
// (texture x towards the patient's left, y towards the back, z towards the
// head) with its marker left of, in front of and above the centre. The views
// show the axial plane from the feet (left on the right, front up), the
// coronal plane from the front (left on the right, head up) and the sagittal
// plane from the left (front on the left, head up).
// ---------------------------------------------------------------------------

struct SliceCase {
    const char* name;
    int view;
    // Texture axis across the image (left to right) and up it (bottom to top);
    // a reversed axis runs the other way.
    int acrossAxis;
    bool acrossReversed;
    int upAxis;
    bool upReversed;
};

class MarkerQuadrant : public PhantomViews, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(MarkerQuadrant, MarkerShowsWhereItsAnatomyPlacesIt)
{
    const SliceCase& c = GetParam();
    const double marker[3] = {texOf(phantom.markerCentre[0], phantom.columns),
                              texOf(phantom.markerCentre[1], phantom.rows),
                              texOf(phantom.markerCentre[2], phantom.slices)};
    const unsigned counts[3] = {phantom.columns, phantom.rows, phantom.slices};
    // Every slice through the marker; plane p holds texture axis p here.
    for (int plane = 0; plane < 3; ++plane) {
        EXPECT_EQ(window->scrollBar(plane)->GetRange(), static_cast<int>(counts[plane]));
        window->view()->setSlicingPlanePosition(plane, static_cast<int>(phantom.markerCentre[plane]));
    }
    const Frame f = grabFrame(window->canvas(c.view));
    const PixelRect r = findDrawnImage(f);
    ASSERT_GT(r.width, 0);

    // The white marker inside the brain (the scalp is white too, so only the
    // middle of the image is searched); positions as fractions of the image.
    double sumU = 0, sumV = 0;
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const double u = (x + 0.5 - r.x) / r.width;
            const double v = 1 - (y + 0.5 - r.y) / r.height;
            if ((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) < 0.3 * 0.3 && f.grey(x, y) >= BRIGHT_GREY) {
                sumU += u;
                sumV += v;
                ++count;
            }
        }
    ASSERT_GT(count, 0) << "no marker found";
    const double u = c.acrossReversed ? 1 - marker[c.acrossAxis] : marker[c.acrossAxis];
    const double v = c.upReversed ? 1 - marker[c.upAxis] : marker[c.upAxis];
    EXPECT_NEAR(sumU / count, u, 0.04);
    EXPECT_NEAR(sumV / count, v, 0.04);
    EXPECT_GT((sumU / count - 0.5) * (u - 0.5), 0) << "wrong side left/right";
    EXPECT_GT((sumV / count - 0.5) * (v - 0.5), 0) << "wrong side up/down";
}

const SliceCase sliceCases[] = {
    // front (small y) on the left, head (large z) up
    {"Sagittal", orvoSAGITTAL, 1, false, 2, false},
    // patient's left (large x) on the right, head up
    {"Coronal", orvoCORONAL, 0, false, 2, false},
    // patient's left on the right, front (small y) up
    {"Axial", orvoAXIAL, 0, false, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Views, MarkerQuadrant, ::testing::ValuesIn(sliceCases),
                         [](const ::testing::TestParamInfo<SliceCase>& info) { return info.param.name; });

}  // namespace
