// Paint-to-crop on real head scans, as a user does it: import the series,
// remove the background with the noise threshold, paint a ring over the head
// in the 3D view, Crop, then cut at several depths. On each series:
// - nothing outside the ring is coded (every coded voxel's centre shows
//   inside the painted outline);
// - the rim follows the outline: every pixel more than two voxels inside it
//   has its surface voxel coded;
// - the window is solid: along every ray of the inner part of the ring the
//   voxels are coded without a gap from the surface down to 30 mm, each with
//   a depth that fits its distance below the surface;
// - the slider spans at least 30 mm and its field shows the depth in mm;
// - the cut shows in the 3D view: at 10 and 28 mm every inner pixel sees at
//   least that deep, and the head beyond the ring is untouched.
// Frames of each session are left in a scratch folder for people to look at.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "cropProbe.h"
#include "guiSupport.h"
#include "orvoPicking.h"
#include "orvoReformat.h"
#include "orvoSpaces.h"
#include "surfaceSupport.h"
#include "testData.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The cut must reach at least this far below the painted surface.
const float REQUIRED_DEPTH_MM = 30.f;
// Depths checked in the 3D view.
const float SHOWN_DEPTHS_MM[] = {10.f, 28.f};
// The rim may stay this many voxels (on the screen) inside the outline.
const double RIM_VOXELS = 2;
// Rays of this share of the ring's radius around its centre must be solid
// down to REQUIRED_DEPTH_MM: there the surface faces the viewer closely
// enough that the parallel surfaces below it still cover the ray.
const double CORE_SHARE = 0.4;
// Along a ray the depth of a voxel's code lies between this share of its
// distance below the surface (a surface slanted by up to about 50 degrees to
// the view) and the distance itself, give or take the tolerance below.
const double SLANT_COSINE = 0.6;
// Pixels examined, every this many across and down.
const int PIXEL_STEP = 3;

struct ScanCase {
    const char* name;
    const char* series;
    bool irregular;  // slices missing: the import warns of irregular spacing
    int noise;       // noise threshold that removes the background
    double cx, cy;   // ring centre, share of the 3D view's width and height
    double radius;   // pixels; 0 for a ring around 1 % of the view's area
};

void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.name;
}

// One window for every test of this program, and the series it holds: each
// series is imported once (real scans take seconds to import and draw).
CropProbe* shared = nullptr;
std::string sharedSeries;

class SharedWindowCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (shared) {
            shared->Destroy();
            pumpEvents();
        }
        shared = nullptr;
    }
};

::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new SharedWindowCleanup);

class RealScan : public ::testing::TestWithParam<ScanCase> {
protected:
    void SetUp() override
    {
        if (!shared) {
            shared = new CropProbe;
            showAndSettle(shared, shared->editorPanel());
        }
        window = shared;
    }
    void TearDown() override { window->command(wxID_CurvilinearReformattingReset); }

    // Imports a series of the shared data, unless the window holds it already
    // (answering the box that warns of irregular slice spacing when it has
    // slices missing), and removes its background.
    static void importWithNoiseThreshold(const char* series, bool irregular, int noise)
    {
        if (sharedSeries != series) {
            sharedSeries.clear();
            const wxString folder = wxString::FromUTF8(sharedDataPath(series));
            bool imported = false;
            if (irregular) {
                wxTEST_DIALOG(imported = window->ImportDICOMDirectory(folder),
                              wxExpectModal<wxMessageDialog>(wxID_OK));
            } else {
                imported = window->ImportDICOMDirectory(folder);
            }
            ASSERT_TRUE(imported);
            sharedSeries = series;
            pumpEvents(300);
        }
        wxSlider* slider = window->noiseSlider();
        slider->SetValue(noise);
        wxScrollEvent event(wxEVT_SCROLL_CHANGED, wxID_NoiseThreshold, noise, wxHORIZONTAL);
        event.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(event);
        pumpEvents(100);
    }
    static Interactions* view() { return window->view(); }
    static const DCMDataType* data() { return window->record(); }
    // Texture point under window pixel (x, y) of the frame last drawn.
    static bool pickNow(int x, int y, float p[3]) { return view()->getFragment3DPosition(x, y, p); }
    static bool waitForPicking(int x, int y)
    {
        return waitUntil([&] {
            grabFrame(window->canvas(VOLUME3D));
            float p[3];
            return pickNow(x, y, p);
        });
    }
    static MmPoint mmOf(const float t[3]) { return MapTextureToMm(TexturePoint{t[0], t[1], t[2]}, data()->dim, data()->space); }
    // The code of the voxel holding `p` (mm); -1 outside the volume.
    static int codeAt(MmPoint p)
    {
        const VoxelIndex v = MapTextureToVoxel(MapMmToTexture(p, data()->dim, data()->space), data()->dim);
        if (!isInside(v, data()->dim))
            return -1;
        return markAt(data(), static_cast<unsigned>(v.x), static_cast<unsigned>(v.y), static_cast<unsigned>(v.z), DEPTH);
    }

    static CropProbe* window;
};

CropProbe* RealScan::window = nullptr;

// A pixel of the 3D view with the surface point it showed before the cut.
struct Ray {
    int x, y;
    double fromCentre;  // pixels
    MmPoint surface;
};

TEST_P(RealScan, PaintedRingCutsASolidWindowAtTheDepthInMillimetres)
{
    ORVO_REQUIRE_SHARED_DATA();
    const ScanCase& c = GetParam();
    importWithNoiseThreshold(c.series, c.irregular, c.noise);
    const int W = view()->getViewport(VOLUME3D)[2], H = view()->getViewport(VOLUME3D)[3];
    const int cx = static_cast<int>(c.cx * W), cy = static_cast<int>(c.cy * H);
    const double radius = c.radius > 0 ? c.radius : std::sqrt(0.01 * W * H / M_PI);
    ASSERT_TRUE(waitForPicking(cx, cy)) << "no head under the ring's centre";

    const DCMDataType* d = data();
    const MapMmToWindowPixel toWindow(view()->getModelViewMatrix(VOLUME3D), view()->getProjectionMatrix(VOLUME3D),
                                      view()->getViewport(VOLUME3D), d->extents, d->dim, d->space);
    // Model units are millimetres times one factor on every axis, so the
    // viewing direction is the same in both.
    Vector into = view()->getViewDirection();
    Vector_normalize(&into);
    const float smallest = std::min({d->space[0], d->space[1], d->space[2]});
    const float largest = std::max({d->space[0], d->space[1], d->space[2]});
    const float unit = depthUnitMm(d->dim, d->space);
    const double tolerance = 1.5 * largest + mmOfDepthCode(1, unit);
    // Pixels a voxel spans on the screen (its longest side).
    double voxelPixels = 0;
    {
        const MmPoint centre{0.5f * d->dim[0] * d->space[0], 0.5f * d->dim[1] * d->space[1],
                             0.5f * d->dim[2] * d->space[2]};
        double x0, y0;
        ASSERT_TRUE(toWindow.glWindow(centre, &x0, &y0));
        for (int a = 0; a < 3; ++a) {
            MmPoint next = centre;
            (&next.x)[a] += d->space[a];
            double x, y;
            ASSERT_TRUE(toWindow.glWindow(next, &x, &y));
            voxelPixels = std::max(voxelPixels, std::hypot(x - x0, y - y0));
        }
    }

    // The surface under the ring and around it, before anything is cut.
    const Frame before = grabFrame(window->canvas(VOLUME3D));
    std::vector<Ray> rays;
    const int reach = static_cast<int>(radius + 3 * voxelPixels + 12);
    for (int y = std::max(1, cy - reach); y < std::min(H, cy + reach); y += PIXEL_STEP)
        for (int x = std::max(0, cx - reach); x < std::min(W, cx + reach); x += PIXEL_STEP) {
            float p[3];
            if (pickNow(x, y, p))
                rays.push_back({x, y, std::hypot(x - cx, y - cy), mmOf(p)});
        }
    ASSERT_GT(rays.size(), 50u);

    // Paint and Crop.
    window->command(wxID_CurvilinearReformattingPaint);
    ASSERT_TRUE(waitForPicking(cx, cy));
    CaptureStdout();
    window->rightStroke(circlePoints(cx, cy, static_cast<int>(std::lround(radius))));
    const std::string stroke = GetCapturedStdout();
    ASSERT_EQ(view()->getSurfaceStatus(), Interactions::SURFACE_BUILT) << stroke;
    const Frame painted = grabFrame(window->canvas(VOLUME3D));
    CaptureStdout();
    window->command(wxID_CurvilinearReformattingCrop);
    const std::string crop = GetCapturedStdout();
    std::printf("%s%s", stroke.c_str(), crop.c_str());

    // The slider spans the depth sliced, at least REQUIRED_DEPTH_MM.
    const int deepest = window->depthSlider()->GetMax();
    EXPECT_GE(mmOfDepthCode(deepest, unit), REQUIRED_DEPTH_MM) << crop;
    EXPECT_EQ(window->depthField()->GetValue(), "0.0");

    // Nothing outside the ring: every coded voxel's centre shows inside it.
    size_t coded = 0, outside = 0;
    for (unsigned z = 0; z < d->dim[2]; ++z)
        for (unsigned y = 0; y < d->dim[1]; ++y)
            for (unsigned x = 0; x < d->dim[0]; ++x) {
                if (markAt(d, x, y, z, DEPTH) == 0)
                    continue;
                ++coded;
                const MmPoint centre{(x + 0.5f) * d->space[0], (y + 0.5f) * d->space[1], (z + 0.5f) * d->space[2]};
                WindowPixel pixel;
                outside += !toWindow(centre, &pixel) || std::hypot(pixel.x - cx, pixel.y - cy) > radius + 2;
            }
    EXPECT_GT(coded, 0u);
    EXPECT_EQ(outside, 0u) << "voxels coded outside the painted ring, of " << coded;

    // The rim and the solid core, ray by ray.
    const double rimInside = radius - RIM_VOXELS * voxelPixels - 1;
    const float step = 0.25f * smallest;
    int rimRays = 0, rimMisses = 0, coreRays = 0, gaps = 0, wrongDepths = 0;
    for (const Ray& ray : rays) {
        if (ray.fromCentre > rimInside)
            continue;
        ++rimRays;
        bool reached = false;
        for (float t = 0; t <= 1.5f * largest && !reached; t += step)
            reached = codeAt({ray.surface.x + t * into.x, ray.surface.y + t * into.y, ray.surface.z + t * into.z}) > 0;
        rimMisses += !reached;
        if (ray.fromCentre > CORE_SHARE * radius)
            continue;
        ++coreRays;
        for (float t = step; t <= REQUIRED_DEPTH_MM; t += step) {
            const int code = codeAt({ray.surface.x + t * into.x, ray.surface.y + t * into.y, ray.surface.z + t * into.z});
            if (code < 0)
                break;  // the far side of the volume
            if (code == 0) {
                if (++gaps <= 5)
                    ADD_FAILURE() << "gap " << t << " mm below the surface under pixel " << ray.x << " " << ray.y;
                continue;
            }
            const double depth = mmOfDepthCode(code, unit);
            if (depth > t + tolerance || depth < SLANT_COSINE * t - tolerance) {
                if (++wrongDepths <= 5)
                    ADD_FAILURE() << "code of " << depth << " mm at " << t << " mm below the surface under pixel "
                                  << ray.x << " " << ray.y;
            }
        }
    }
    EXPECT_GT(rimRays, 20);
    EXPECT_GT(coreRays, 5);
    EXPECT_EQ(rimMisses, 0) << "pixels more than " << RIM_VOXELS << " voxels inside the outline left uncut";
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(wrongDepths, 0);

    // The cut in the 3D view at each depth.
    std::vector<Frame> frames = {before, painted};
    for (float depth : SHOWN_DEPTHS_MM) {
        const int code = depthCodeOfMm(depth, unit);
        window->moveDepthSlider(code);
        EXPECT_EQ(window->depthField()->GetValue(), wxString::FromCDouble(mmOfDepthCode(code, unit), 1));
        frames.push_back(grabFrame(window->canvas(VOLUME3D)));
        int shallow = 0, moved = 0;
        for (const Ray& ray : rays) {
            float p[3];
            const bool seen = pickNow(ray.x, ray.y, p);
            if (ray.fromCentre <= CORE_SHARE * radius) {
                // Background seen through the cut counts as deep enough.
                if (seen) {
                    const MmPoint at = mmOf(p);
                    const double below = std::hypot(at.x - ray.surface.x, at.y - ray.surface.y, at.z - ray.surface.z);
                    shallow += below < depth - tolerance;
                }
            } else if (ray.fromCentre >= radius + RIM_VOXELS * voxelPixels + 3) {
                const MmPoint at = seen ? mmOf(p) : MmPoint{-1e6f, 0, 0};
                moved += std::hypot(at.x - ray.surface.x, at.y - ray.surface.y, at.z - ray.surface.z) > largest;
            }
        }
        EXPECT_EQ(shallow, 0) << "inner pixels not cut " << depth << " mm deep";
        EXPECT_EQ(moved, 0) << "pixels beyond the ring changed at " << depth << " mm";
    }
    const std::string shots = makeScratchDir(std::string("real-scan-") + c.name);
    saveFrames(shots + "/session.png", frames);
    std::printf("%s: %zu voxels coded, %d rim rays, %d core rays; frames in %s\n", c.name, coded, rimRays, coreRays,
                shots.c_str());
}

// Each series is imported once, in this order; the T1 comes last and serves
// the test after this suite too.
const ScanCase scanCases[] = {
    // 18 slices of 3 mm seen from above, with a ring like the T1's and one
    // around 1 % of the view.
    {"FieldmapCrown", "axial-fieldmap", true, 2400, 0.46, 0.40, 45},
    {"FieldmapSmallRing", "axial-fieldmap", true, 2400, 0.46, 0.40, 0},
    // 63 sagittal slices of 2.2 mm.
    {"EpiSide", "sagittal-epi-classic", false, 2000, 0.45, 0.40, 45},
    // The scan the tool is made for: 1 mm isotropic; a ring on the temple.
    {"T1Temple", "sagittal-t1-mprage", false, 2400, 0.46, 0.37, 45},
};

INSTANTIATE_TEST_SUITE_P(Series, RealScan, ::testing::ValuesIn(scanCases),
                         [](const ::testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });

// A stroke over the background of a scan (the top left corner of the view,
// outside the head): a box says why, and nothing is coded.
class RealScanBackground : public RealScan {};

TEST_P(RealScanBackground, StrokeOverTheBackgroundSaysSo)
{
    ORVO_REQUIRE_SHARED_DATA();
    const ScanCase& c = GetParam();
    importWithNoiseThreshold(c.series, c.irregular, c.noise);
    const int W = view()->getViewport(VOLUME3D)[2], H = view()->getViewport(VOLUME3D)[3];
    ASSERT_TRUE(waitForPicking(static_cast<int>(c.cx * W), static_cast<int>(c.cy * H)));
    float p[3];
    ASSERT_FALSE(pickNow(20, 20, p)) << "the corner shows the head";
    window->command(wxID_CurvilinearReformattingPaint);
    CaptureStdout();
    wxTEST_DIALOG(window->rightStroke(circlePoints(20, 20, 12)), ExpectReformatBox("only background"));
    GetCapturedStdout();
    EXPECT_TRUE(window->paintButton()->IsEnabled());
    wxTEST_DIALOG(window->command(wxID_CurvilinearReformattingCrop), ExpectReformatBox("only background"));
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
}

// On the T1, which the last case of the suite above leaves in the window.
INSTANTIATE_TEST_SUITE_P(Series, RealScanBackground, ::testing::Values(scanCases[sizeof scanCases / sizeof *scanCases - 1]),
                         [](const ::testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });

}  // namespace
