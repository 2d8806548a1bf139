// Each titled slice view shows the plane its title names, whatever the
// acquisition: "Axial" a plane of constant head-foot position, "Sagittal" of
// constant left-right, "Coronal" of constant front-back; drawn in the plane's
// proportions in millimetres, in the radiological layout, with the patient
// letters at its edges, and with right clicks landing where they were made.
//
// Synthetic series: one box of patient space (48 mm left-right, 64 mm
// front-back, 56 mm head-foot, 2 mm voxels) written as an axial, a coronal and
// a sagittal acquisition. It is bright in the part that lies to the patient's
// left, front and head of a point a quarter of the box behind the centre on
// each axis, so in every view through the middle the bright part covers the
// image from a quarter across to the edge on the patient's left, front and
// head side. Real series: the axial field map, the sagittal T1 and the
// sagittal EPI of the shared data.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "guiSupport.h"
#include "syntheticDicom.h"
#include "syntheticEvents.h"
#include "testData.h"
#include "viewsProbe.h"

namespace {

const double ASPECT_TOLERANCE = 0.03;    // drawn image's aspect ratio against the millimetre extents
const double CENTROID_TOLERANCE = 0.06;  // bright part's centre, fraction of the image
const int LINE_TOLERANCE_PIXELS = 2;     // drawn crosshair line to the clicked pixel
const int BRIGHT_GREY = 240;

// The box in patient millimetres (x to the left, y to the back, z to the head),
// centred on the origin, and its voxel size.
const double BOX_MM[3] = {48, 64, 56};
const double VOXEL_MM = 2;
const uint16_t TISSUE = 1000, BRIGHT = 4000;

// Bright to the left of, in front of and above the point a quarter of the box
// from the centre towards the right, back and feet.
uint16_t boxValue(const double p[3])
{
    const bool left = p[0] > -BOX_MM[0] / 4;
    const bool front = p[1] < BOX_MM[1] / 4;
    const bool head = p[2] > -BOX_MM[2] / 4;
    return left && front && head ? BRIGHT : TISSUE;
}

// One acquisition of the box: direction cosines and the patient axis (with
// its direction) that columns, rows and slices run along.
struct Acquisition {
    const char* name;
    double row[3], column[3], step[3];  // unit vectors
    int planeAxis[3];                   // texture axis each plane holds constant, expected
};

synthetic::SeriesOptions boxSeries(const Acquisition& a)
{
    synthetic::SeriesOptions o;
    unsigned counts[3];
    const double* dirs[3] = {a.row, a.column, a.step};
    double first[3] = {0, 0, 0};
    for (int d = 0; d < 3; ++d) {
        int axis = 0;
        for (int k = 0; k < 3; ++k)
            if (dirs[d][k] != 0)
                axis = k;
        counts[d] = static_cast<unsigned>(BOX_MM[axis] / VOXEL_MM);
        // The first voxel centre lies half a voxel inside the box's face the
        // direction starts from.
        first[axis] = -dirs[d][axis] * (BOX_MM[axis] / 2 - VOXEL_MM / 2);
    }
    o.columns = counts[0];
    o.rows = counts[1];
    o.slices = counts[2];
    o.pixelSpacing[0] = o.pixelSpacing[1] = VOXEL_MM;
    o.sliceThickness = VOXEL_MM;
    for (int k = 0; k < 3; ++k) {
        o.rowDirection[k] = a.row[k];
        o.columnDirection[k] = a.column[k];
        o.sliceStep[k] = a.step[k] * VOXEL_MM;
        o.firstPosition[k] = first[k];
    }
    o.value = [a, first](unsigned x, unsigned y, unsigned z) -> int64_t {
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = first[k] + VOXEL_MM * (x * a.row[k] + y * a.column[k] + z * a.step[k]);
        return boxValue(p);
    };
    return o;
}

// How each titled view lays out the patient: the patient axis across the
// image (and whether it grows to the right) and up it (and whether it grows
// upwards); the letters at its left, right, top and bottom edges.
struct ViewLayout {
    int view;
    const char* title;
    int acrossAxis;
    bool acrossGrowsRight;
    int upAxis;
    bool upGrowsUp;
    const char* letters;
};
const ViewLayout LAYOUTS[3] = {
    {orvoSAGITTAL, "Sagittal", 1, true, 2, true, "APSI"},  // seen from the left: front left, head up
    {orvoCORONAL, "Coronal", 0, true, 2, true, "RLSI"},    // seen from the front: left right, head up
    {orvoAXIAL, "Axial", 0, true, 1, false, "RLAP"},       // seen from the feet: left right, front up
};

// Fraction of the image, from its left and from its bottom, at which the
// bright part's centre lies along a patient axis: it covers three quarters of
// the axis on the left, front or head side.
double brightCentre(int patientAxis, bool growsForward)
{
    // Left (+x) and head (+z) are the bright sides; front is -y.
    const bool brightAtHighValues = patientAxis != 1;
    return brightAtHighValues == growsForward ? 0.625 : 0.375;
}

struct Centroid {
    double u = 0, v = 0;
    int count = 0;
};

Centroid brightCentroid(const Frame& f, const PixelRect& r)
{
    Centroid c;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (f.grey(x, y) >= BRIGHT_GREY) {
                c.u += (x + 0.5 - r.x) / r.width;
                c.v += 1 - (y + 0.5 - r.y) / r.height;
                ++c.count;
            }
    if (c.count > 0) {
        c.u /= c.count;
        c.v /= c.count;
    }
    return c;
}

// Pixels of the letters' fill colour (1, 1, 0.8), which no grey pixel has, in
// a box of `size` pixels centred at (cx, cy).
int letterPixels(const Frame& f, int cx, int cy, int size)
{
    int n = 0;
    for (int y = std::max(0, cy - size / 2); y < std::min(f.height, cy + size / 2); ++y)
        for (int x = std::max(0, cx - size / 2); x < std::min(f.width, cx + size / 2); ++x) {
            const uint8_t* p = f.at(x, y);
            n += p[0] > 240 && p[1] > 240 && p[2] > 180 && p[2] < 225;
        }
    return n;
}

// The column (`vertical`) or row of `r` holding the most pixels of the
// crosshair's yellow in `f`: its x or y (-1 when none has any) and that count.
struct CrosshairLine {
    int at = -1;
    int pixels = 0;
};

CrosshairLine densestCrosshairLine(const Frame& f, const PixelRect& r, bool vertical)
{
    const int lines = vertical ? r.width : r.height;
    const int length = vertical ? r.height : r.width;
    CrosshairLine best;
    for (int i = 0; i < lines; ++i) {
        int n = 0;
        for (int j = 0; j < length; ++j) {
            const uint8_t* p = vertical ? f.at(r.x + i, r.y + j) : f.at(r.x + j, r.y + i);
            n += p[0] > 240 && p[1] > 205 && p[1] < 230 && p[2] < 20;
        }
        if (n > best.pixels) {
            best.pixels = n;
            best.at = (vertical ? r.x : r.y) + i;
        }
    }
    return best;
}

// Checks shared by the synthetic and the real series for one view: the
// letters the view state gives and draws, and the drawn image's proportions.
void expectLettersAndProportions(ViewsProbe* window, const ViewLayout& l, const Frame& f, const PixelRect& r,
                                 double widthMm, double heightMm)
{
    const SliceViewLayout layout = window->view()->getSliceViewLayout(l.view, f.width, f.height);
    EXPECT_EQ((std::string{layout.left, layout.right, layout.top, layout.bottom}), l.letters) << l.title;
    const int box = 20;
    EXPECT_GT(letterPixels(f, 10, f.height / 2, box), 5) << l.title << ": no letter at the left edge";
    EXPECT_GT(letterPixels(f, f.width - 10, f.height / 2, box), 5) << l.title << ": no letter at the right edge";
    EXPECT_GT(letterPixels(f, f.width / 2, 10, box), 5) << l.title << ": no letter at the top edge";
    EXPECT_GT(letterPixels(f, f.width / 2, f.height - 10, box), 5) << l.title << ": no letter at the bottom edge";

    ASSERT_GT(r.width, 0) << l.title;
    const double drawn = static_cast<double>(r.width) / r.height;
    const double expected = widthMm / heightMm;
    EXPECT_NEAR(drawn / expected, 1.0, ASPECT_TOLERANCE)
        << l.title << ": drawn " << r.width << " x " << r.height << ", " << widthMm << " x " << heightMm << " mm";
    // As large as fits, centred.
    EXPECT_TRUE(r.width >= f.width - 1 || r.height >= f.height - 1) << l.title;
    EXPECT_NEAR(r.x + r.width / 2.0, f.width / 2.0, 1.0) << l.title;
    EXPECT_NEAR(r.y + r.height / 2.0, f.height / 2.0, 1.0) << l.title;
}

// ---------------------------------------------------------------------------
// Synthetic acquisitions of one box
// ---------------------------------------------------------------------------

class Acquisitions : public ::testing::TestWithParam<Acquisition> {
protected:
    static void SetUpTestSuite()
    {
        window = newShownWindow<ViewsProbe>();
    }
    static void TearDownTestSuite() { destroyWindow(window); }
    static inline ViewsProbe* window = nullptr;
};

TEST_P(Acquisitions, EachViewShowsItsPlane)
{
    const Acquisition& a = GetParam();
    const std::string dir = makeScratchDir(std::string("anatomy-") + a.name);
    ASSERT_FALSE(synthetic::writeSliceSeries(dir, boxSeries(a)).empty());
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(dir)));
    paintAfterImport(window);

    const SliceAnatomy& anatomy = window->view()->getSliceAnatomy();
    for (int plane = 0; plane < 3; ++plane) {
        EXPECT_EQ(anatomy.planeAxis[plane], a.planeAxis[plane]) << "plane " << plane;
        // Its scroll bar counts the slices across the box along its patient axis.
        EXPECT_EQ(window->scrollBar(plane)->GetRange(), static_cast<int>(BOX_MM[plane] / VOXEL_MM)) << plane;
    }
    std::vector<Frame> frames;
    for (const ViewLayout& l : LAYOUTS) {
        const Frame f = grabFrame(window->canvas(l.view));
        frames.push_back(f);
        const PixelRect r = findDrawnImage(f);
        expectLettersAndProportions(window, l, f, r, BOX_MM[l.acrossAxis], BOX_MM[l.upAxis]);
        const Centroid c = brightCentroid(f, r);
        ASSERT_GT(c.count, 0) << l.title << ": no bright part";
        EXPECT_NEAR(c.u, brightCentre(l.acrossAxis, l.acrossGrowsRight), CENTROID_TOLERANCE) << l.title;
        EXPECT_NEAR(c.v, brightCentre(l.upAxis, l.upGrowsUp), CENTROID_TOLERANCE) << l.title;
    }
    saveFrames(picturesFolder() + "/anatomy-" + a.name + ".png", frames);
}

const Acquisition acquisitions[] = {
    // Rows to the left, columns to the back, slices to the head.
    {"Axial", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 2}},
    // Rows to the left, columns down to the feet, slices from front to back.
    {"Coronal", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 2, 1}},
    // Rows to the back, columns down, slices from right to left.
    {"Sagittal", {0, 1, 0}, {0, 0, -1}, {1, 0, 0}, {2, 0, 1}},
    // Rows to the front, columns to the head, slices from the head down: every
    // axis reversed by the import.
    {"AxialFromTheHead", {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Box, Acquisitions, ::testing::ValuesIn(acquisitions),
                         [](const ::testing::TestParamInfo<Acquisition>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Real series
// ---------------------------------------------------------------------------

struct RealCase {
    const char* name;
    const char* entry;
    int planeAxis[3];  // texture axis each plane holds constant
    bool irregular;    // the import warns about uneven slice spacing first
};

class RealAnatomy : public ::testing::TestWithParam<RealCase> {};

// Looks at the three views of a real series: the planes, letters and
// proportions, and off-centre right clicks with the crosshair on, whose drawn
// lines must pass within two pixels of the clicked pixel.
TEST_P(RealAnatomy, ViewsLettersProportionsAndClicks)
{
    ORVO_REQUIRE_SHARED_DATA();
    const RealCase& c = GetParam();
    ViewsProbe* window = newShownWindow<ViewsProbe>();
    const wxString folder = wxString::FromUTF8(sharedDataPath(c.entry));
    bool imported = false;
    if (c.irregular) {
        wxTEST_DIALOG(imported = window->ImportDICOMDirectory(folder), wxExpectModal<wxMessageDialog>(wxID_OK));
    } else {
        imported = window->ImportDICOMDirectory(folder);
    }
    ASSERT_TRUE(imported);
    paintAfterImport(window);
    const DCMDataType* d = window->record();
    const SliceAnatomy& anatomy = window->view()->getSliceAnatomy();
    for (int plane = 0; plane < 3; ++plane)
        EXPECT_EQ(anatomy.planeAxis[plane], c.planeAxis[plane]) << "plane " << plane;

    wxGLVolumeRender::setDraw3DCrosshair(true);
    for (const ViewLayout& l : LAYOUTS) {
        // The texture axes across and up the image: those of the patient axes.
        const int across = anatomy.planeAxis[l.acrossAxis];
        const int up = anatomy.planeAxis[l.upAxis];
        const Frame f = grabFrame(window->canvas(l.view));
        const PixelRect r = findDrawnImage(f);
        expectLettersAndProportions(window, l, f, r, d->dim[across] * d->space[across],
                                    d->dim[up] * d->space[up]);
        for (const double at : {0.3, 0.7}) {
            const wxPoint click(r.x + static_cast<int>(at * r.width), r.y + static_cast<int>((1 - at) * r.height));
            synthetic::sendMouse(window->canvas(l.view), wxEVT_RIGHT_DOWN, click.x, click.y, synthetic::RIGHT);
            const Frame after = grabFrame(window->canvas(l.view));
            const CrosshairLine column = densestCrosshairLine(after, r, true);
            const CrosshairLine row = densestCrosshairLine(after, r, false);
            EXPECT_GT(column.pixels * 2, r.height) << l.title << ": no vertical line";
            EXPECT_GT(row.pixels * 2, r.width) << l.title << ": no horizontal line";
            EXPECT_NEAR(column.at, click.x, LINE_TOLERANCE_PIXELS) << l.title << " at " << at;
            EXPECT_NEAR(row.at, click.y, LINE_TOLERANCE_PIXELS) << l.title << " at " << at;
        }
    }
    wxGLVolumeRender::setDraw3DCrosshair(false);
    window->Destroy();
    pumpEvents();
}

const RealCase realCases[] = {
    // Axial slices: texture x left-right, y front-back, z head-foot.
    // Half its slices are missing, which the import says in a box first.
    {"AxialFieldmap", "axial-fieldmap", {0, 1, 2}, true},
    // Sagittal slices: texture x front-back, y head-foot, z left-right.
    {"SagittalT1", "sagittal-t1-mprage", {2, 0, 1}, false},
    {"SagittalEpi", "sagittal-epi-classic", {2, 0, 1}, false},
};

INSTANTIATE_TEST_SUITE_P(SharedData, RealAnatomy, ::testing::ValuesIn(realCases),
                         [](const ::testing::TestParamInfo<RealCase>& i) { return std::string(i.param.name); });

}  // namespace
