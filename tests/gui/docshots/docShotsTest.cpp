// Pictures of the program at work for its user documentation, made on the
// real 1 mm T1 (the synthetic head phantom without the test data): the main window with its four views, a painting
// stroke of curvilinear reformatting in progress, and the cut it leads to.
// Each picture is checked before it is written (it shows the window, the
// views show the head, the cut changed the 3D view where it was painted and
// nowhere else), so a broken program cannot refresh the documentation with
// empty or misleading pictures.
//
// A picture is written only when every check before it passed. The pictures
// go to $ORVO_DOCSHOTS_DIR, else to "docshots" beside this test program;
// tools/make-screenshots.sh runs it for docs/images.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choicebk.h>
#include <wx/slider.h>

#include "guiSupport.h"
#include "mesh.h"
#include "orvoDefs.h"
#include "syntheticDicom.h"
#include "syntheticEvents.h"
#include "testData.h"
#include "viewsProbe.h"
#include "windowPicture.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Phantom size in voxels of 1 mm: left-right, front-back, foot-head.
const unsigned COLUMNS = 112, ROWS = 136, SLICES = 120;
const double EDGE_VOXELS = 2;         // width of the phantom's soft edges
const int WINDOW_WIDTH = 1100, WINDOW_HEIGHT = 780;
const int MAX_PICTURE_WIDTH = 1200;   // pixels; wider pictures are scaled down
const int BACKGROUND_GREY = 128;      // the 3D view's clear colour
const int GREY_TOLERANCE = 3;
// Slice views are dark outside the head (black on the phantom, the
// equalised noise of a real scan is darker than the tissue)...
const int DARK_GREY = 30;
const double DARK_FRACTION = 0.01;    // share of a slice view's pixels (margins included) at least that dark
const int TISSUE_GREY = 40;           // and lighter inside it
const int CHANGED_GREY = 24;          // a pixel the cut changed differs by more than this
const int TRAIL_TOLERANCE = 40;       // per channel, around the painting trail's cyan
// The painted ring, as a fraction of the 3D view's smaller side.
const double RING_RADIUS_FRACTION = 0.22;
// The depth slider position shown: deep enough to open the scalp and the
// skull onto the brain under the painted ring.
const int DEPTH_POSITION = 50;
// The turn given to the head before the pictures, so that the 3D view shows
// it in depth: a left drag by this share of the view's size, held over
// TURN_MOTIONS motion events.
const double TURN_DX = 0.25, TURN_DY = -0.12;
const int TURN_MOTIONS = 2;
// The rotation's first element falls below this once the head has turned
// by more than about 8 degrees about the vertical.
const float TURNED_COSINE = 0.99f;

// The head phantom of the other view tests with soft edges: each layer
// blends into the one outside it over EDGE_VOXELS, so that the renderer's
// shading shows smooth surfaces rather than the steps of single voxels.
synthetic::SeriesOptions smoothPhantomSeries(const synthetic::HeadPhantom& phantom)
{
    synthetic::SeriesOptions options = synthetic::headPhantomSeries(phantom);
    options.value = [phantom](unsigned x, unsigned y, unsigned z) {
        const double v[3] = {double(x), double(y), double(z)};
        // Share (0..1) of the voxel inside the ellipsoid, from its distance
        // to the surface: (r - 1) / |grad r| for the normalised radius r.
        auto inside = [&v](const double centre[3], const double radii[3]) {
            double r2 = 0, g2 = 0;
            for (int i = 0; i < 3; ++i) {
                const double d = (v[i] - centre[i]) / radii[i];
                r2 += d * d;
                g2 += (d / radii[i]) * (d / radii[i]);
            }
            const double r = std::sqrt(r2);
            if (r2 <= 0 || g2 <= 0)
                return 1.0;
            const double distance = (r - 1) * r / std::sqrt(g2);
            return std::clamp(0.5 - distance / EDGE_VOXELS, 0.0, 1.0);
        };
        const double markerRadii[3] = {phantom.markerRadius, phantom.markerRadius, phantom.markerRadius};
        double value = phantom.background;
        value += inside(phantom.centre, phantom.scalpRadii) * (phantom.scalp - value);
        value += inside(phantom.centre, phantom.skullRadii) * (phantom.skull - value);
        value += inside(phantom.centre, phantom.brainRadii) * (phantom.brain - value);
        value += inside(phantom.markerCentre, markerRadii) * (phantom.marker - value);
        return static_cast<int64_t>(std::lround(value));
    };
    return options;
}

// One mouse event at window pixel `at`, as the toolkit delivers it to `window`.
void sendMouse(wxWindow* window, wxEventType type, const wxPoint& at, int held)
{
    synthetic::sendMouse(window, type, at.x, at.y, held);
}

bool isBackground(const Frame& f, int x, int y)
{
    return std::abs(f.grey(x, y) - BACKGROUND_GREY) <= GREY_TOLERANCE;
}

int greyDifference(const Frame& a, const Frame& b, int x, int y)
{
    return std::abs(a.grey(x, y) - b.grey(x, y));
}

class DocsProbe : public ViewsProbe {
public:
    wxChoicebook* book() const { return m_choicebook; }
    wxWindow* group3D() const { return m_panel18; }
};

class DocShots : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = new DocsProbe;
        window->SetSize(WINDOW_WIDTH, WINDOW_HEIGHT);
        showAndSettle(window, window->editorPanel());
        // The pictures show the real 1 mm T1 of a whole head; a clone without
        // the test data gets them of the synthetic head phantom.
        std::string folder;
        if (!sharedDataDir().empty()) {
            folder = sharedDataPath("sagittal-t1-mprage");
        } else {
            folder = makeScratchDir("docshots") + "/head-phantom";
            std::filesystem::create_directories(folder);
            const synthetic::HeadPhantom phantom = synthetic::makeHeadPhantom(COLUMNS, ROWS, SLICES);
            ASSERT_FALSE(synthetic::writeSliceSeries(folder, smoothPhantomSeries(phantom)).empty());
        }
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(folder)));
        paintAfterImport(window, 300);
    }
    static void TearDownTestSuite()
    {
        if (window)
            window->Destroy();
        pumpEvents();
        window = nullptr;
    }

    // Every picture starts from the same view: no cut, no crosshair, the
    // curvilinear reformatting page, and the head turned a little, as a left
    // drag over the 3D view turns it.
    void SetUp() override
    {
        ASSERT_NE(window, nullptr);
        ASSERT_NE(view(), nullptr) << "no volume was imported";
        synthetic::tick(static_cast<wxCheckBox*>(window->control("Crosshair")), false);
        window->command(wxID_CurvilinearReformattingReset);
        window->command(wxID_ResetTransformations);
        window->book()->SetSelection(0);
        ASSERT_TRUE(waitForPicking()) << "the 3D view never showed the head";

        wxWindow* canvas = window->canvas(VOLUME3D);
        const wxPoint from(centreX(), centreY());
        const wxPoint to = from + wxPoint(static_cast<int>(TURN_DX * 2 * centreX()),
                                          static_cast<int>(TURN_DY * 2 * centreY()));
        // Every motion adds the whole turn from the press point to the pointer.
        sendMouse(canvas, wxEVT_LEFT_DOWN, from, synthetic::LEFT);
        for (int i = 0; i < TURN_MOTIONS; ++i)
            sendMouse(canvas, wxEVT_MOTION, to, synthetic::LEFT);
        sendMouse(canvas, wxEVT_LEFT_UP, to, synthetic::NO_BUTTON);
        ASSERT_LT(view()->getRotationMatrix().m[0], TURNED_COSINE) << "the drag did not turn the head";
        ASSERT_TRUE(waitForPicking());
    }

    static Interactions* view() { return window->view(); }
    static int centreX() { return view()->getViewport(VOLUME3D)[2] / 2; }
    static int centreY() { return view()->getViewport(VOLUME3D)[3] / 2; }

    // Draws the 3D view until its depth buffer shows the head at the centre.
    static bool waitForPicking()
    {
        return waitUntil([] {
            grabFrame(window->canvas(VOLUME3D));
            float p[3];
            return view()->getFragment3DPosition(centreX(), centreY(), p);
        });
    }

    // Where a picture goes; fails the test when the folder cannot be made.
    static std::string pathOf(const std::string& name)
    {
        const std::string dir = docShotsDir();
        EXPECT_FALSE(dir.empty()) << "no folder for the pictures";
        return dir + "/" + name;
    }

    static DocsProbe* window;
};

DocsProbe* DocShots::window = nullptr;

// The whole window after the import: the 3D view shows the head on its grey
// background, each slice view a lighter cross-section on black, and the
// controls around them come from the screen.
TEST_F(DocShots, MainWindowWithTheFourViews)
{
    const wxImage picture = windowPicture(window);
    ASSERT_TRUE(picture.IsOk()) << "the screen could not be read (ImageMagick's import)";
    const wxRect area = frameArea(window);
    EXPECT_EQ(picture.GetWidth(), area.GetWidth());
    EXPECT_EQ(picture.GetHeight(), area.GetHeight());

    const Frame f3D = grabFrame(window->canvas(VOLUME3D));
    ASSERT_GT(f3D.width, 100);
    float p[3];
    EXPECT_TRUE(view()->getFragment3DPosition(f3D.width / 2, f3D.height / 2, p)) << "no head in the 3D view";
    EXPECT_FALSE(isBackground(f3D, f3D.width / 2, f3D.height / 2));
    EXPECT_TRUE(isBackground(f3D, 2, 2));
    for (int v : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL}) {
        const Frame f = grabFrame(window->canvas(v));
        ASSERT_GT(f.width, 50) << "view " << v;
        EXPECT_GT(f.grey(f.width / 2, f.height / 2), TISSUE_GREY) << "view " << v;
        int dark = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                dark += f.grey(x, y) < DARK_GREY;
        EXPECT_GT(dark, DARK_FRACTION * f.width * f.height) << "view " << v << ": no background around the head";
    }

    // The controls are in the picture too: the menu bar's row is the window's
    // face colour, not black.
    const wxPoint menuPixel = window->GetMenuBar()->GetScreenRect().GetPosition() - area.GetPosition() + wxPoint(2, 2);
    const int menuGrey = (picture.GetRed(menuPixel.x, menuPixel.y) + picture.GetGreen(menuPixel.x, menuPixel.y) +
                          picture.GetBlue(menuPixel.x, menuPixel.y)) / 3;
    EXPECT_GT(menuGrey, DARK_GREY) << "the screen part of the picture is black";

    if (!HasFailure()) {
        EXPECT_TRUE(savePicture(picture, pathOf("main-window.png"), MAX_PICTURE_WIDTH));
    }
}

// Curvilinear reformatting as the user does it: Paint, a right-button ring
// over the head (pictured while the trail is on screen), the surface built at
// the release, Crop, and the Depth slider moved: the 3D view then shows the
// head opened under the ring and unchanged around it.
TEST_F(DocShots, CurvilinearCut)
{
    const Frame before = grabFrame(window->canvas(VOLUME3D));

    window->command(wxID_CurvilinearReformattingPaint);
    ASSERT_TRUE(waitForPicking());
    ASSERT_EQ(view()->getInteractionMode(), PAINTING);
    const int radius = static_cast<int>(RING_RADIUS_FRACTION * std::min(before.width, before.height));
    const std::vector<wxPoint> ring = synthetic::circlePoints(centreX(), centreY(), radius);
    wxGLCanvas* canvas = window->canvas(VOLUME3D);
    sendMouse(canvas, wxEVT_RIGHT_DOWN, ring.front(), synthetic::RIGHT);
    // The press asks the views for new frames, which the toolkit draws
    // before the first motion arrives; drawn later, they would wipe the trail.
    for (int v : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL, VOLUME3D})
        window->canvas(v)->Update();
    pumpEvents(50);
    for (const wxPoint& p : ring)
        sendMouse(canvas, wxEVT_MOTION, p, synthetic::RIGHT);
    pumpEvents(100);

    // The trail is drawn over the 3D frame on screen only: the screen's
    // pixels of that view are kept.
    const wxImage stroke = windowPicture(window, true);
    ASSERT_TRUE(stroke.IsOk());
    const wxPoint origin = frameArea(window).GetPosition();
    const wxImage strokePart = cropTo(stroke, origin, {window->book(), window->group3D()});
    ASSERT_TRUE(strokePart.IsOk());
    {
        const wxPoint at = canvas->ClientToScreen(wxPoint(0, 0)) - origin;
        int trail = 0;
        for (const wxPoint& p : ring) {
            const int x = at.x + p.x, y = at.y + p.y;
            trail += x >= 0 && y >= 0 && x < stroke.GetWidth() && y < stroke.GetHeight() &&
                     stroke.GetRed(x, y) <= TRAIL_TOLERANCE && stroke.GetGreen(x, y) >= 255 - TRAIL_TOLERANCE &&
                     stroke.GetBlue(x, y) >= 255 - TRAIL_TOLERANCE;
        }
        EXPECT_GT(trail, static_cast<int>(ring.size()) * 9 / 10) << "the painting trail is not on screen";
    }
    if (!HasFailure()) {
        EXPECT_TRUE(savePicture(strokePart, pathOf("painting.png"), MAX_PICTURE_WIDTH));
    }

    sendMouse(canvas, wxEVT_RIGHT_UP, ring.back(), synthetic::NO_BUTTON);
    std::vector<VertexID> vertices;
    ASSERT_NE(view()->getMesh(), nullptr);
    view()->getMesh()->getAllVertices(&vertices);
    ASSERT_GT(vertices.size(), static_cast<size_t>(MIN_VERTICES)) << "no surface under the painted ring";

    CaptureStdout();
    window->command(wxID_CurvilinearReformattingCrop);
    GetCapturedStdout();
    synthetic::dragSliderTo(static_cast<wxSlider*>(window->control("DepthSlider")), DEPTH_POSITION);
    const Frame after = grabFrame(canvas);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);

    // Inside the ring (less a margin for the surface's slanted edge) most
    // pixels changed; well outside it almost none did.
    const double inner = 0.6 * radius, outer = 1.4 * radius;
    int inside = 0, insideChanged = 0, outside = 0, outsideChanged = 0;
    for (int y = 0; y < after.height; y += 2)
        for (int x = 0; x < after.width; x += 2) {
            const double d = std::hypot(x - centreX(), y - centreY());
            const bool changed = greyDifference(before, after, x, y) > CHANGED_GREY;
            if (d < inner) {
                ++inside;
                insideChanged += changed;
            } else if (d > outer) {
                ++outside;
                outsideChanged += changed;
            }
        }
    ASSERT_GT(inside, 0);
    EXPECT_GT(insideChanged, inside / 2) << "the cut does not show under the painted ring";
    EXPECT_LT(outsideChanged, outside / 100) << "the view changed away from the painted ring";

    // The slices where a right click in the middle of the cut puts them with
    // the crosshair on: across the cut.
    synthetic::tick(static_cast<wxCheckBox*>(window->control("Crosshair")), true);
    sendMouse(canvas, wxEVT_RIGHT_DOWN, wxPoint(centreX(), centreY()), synthetic::RIGHT);
    sendMouse(canvas, wxEVT_RIGHT_UP, wxPoint(centreX(), centreY()), synthetic::NO_BUTTON);
    const wxImage picture = windowPicture(window);
    ASSERT_TRUE(picture.IsOk());
    if (!HasFailure()) {
        EXPECT_TRUE(savePicture(picture, pathOf("curvilinear-cut.png"), MAX_PICTURE_WIDTH));
    }
}

}  // namespace
