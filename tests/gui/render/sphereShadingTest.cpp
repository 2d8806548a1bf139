// Shading in the 3D view does not depend on the voxels' proportions: a ball
// imported from a series of anisotropic voxels looks the same left, right,
// above and below its centre at equal distances in millimetres, as the
// headlight on outward normals makes a true sphere look.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "syntheticDicom.h"
#include "testData.h"
#include "viewsProbe.h"

namespace {

const double BALL_RADIUS_MM = 22.0;
const double BOX_MM = 64.0;            // the ball sits in the middle of a 64 mm cube
const double PROBE_FRACTION = 0.65;    // of the ball's radius, where brightness is compared
const int MAX_GREY_DIFFERENCE = 10;    // levels between the four probes

struct SpacingCase {
    const char* name;
    double column, row, slice;  // mm: x, y, z
};

class BallShading : public ::testing::TestWithParam<SpacingCase> {};

// Mean grey of the 5 x 5 pixels around (x, y).
double meanGrey(const Frame& f, int x, int y)
{
    double sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            sum += f.grey(x + dx, y + dy);
    return sum / 25.0;
}

TEST_P(BallShading, IsTheSameInEveryDirection)
{
    const SpacingCase& c = GetParam();
    synthetic::SeriesOptions options;
    options.columns = static_cast<unsigned>(std::lround(BOX_MM / c.column));
    options.rows = static_cast<unsigned>(std::lround(BOX_MM / c.row));
    options.slices = static_cast<unsigned>(std::lround(BOX_MM / c.slice));
    options.pixelSpacing[0] = c.row;     // DICOM order: row spacing (y), then column spacing (x)
    options.pixelSpacing[1] = c.column;
    options.sliceThickness = c.slice;
    options.sliceStep[2] = c.slice;
    options.value = [&](unsigned x, unsigned y, unsigned z) -> int64_t {
        const double dx = (x + 0.5) * c.column - BOX_MM / 2, dy = (y + 0.5) * c.row - BOX_MM / 2,
                     dz = (z + 0.5) * c.slice - BOX_MM / 2;
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double inside = std::clamp(0.5 + (BALL_RADIUS_MM - r), 0.0, 1.0);  // 1 mm ramp
        return static_cast<int64_t>(200 + 2800 * inside);
    };
    const std::string dir = makeScratchDir(std::string("ball-") + c.name);
    ASSERT_FALSE(synthetic::writeSliceSeries(dir, options).empty());

    ViewsProbe* window = new ViewsProbe;
    showAndSettle(window, window->editorPanel());
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(dir)));
    pumpEvents(200);
    window->editor()->Refresh();
    window->editor()->Update();
    const Frame f = grabFrame(window->canvas(VOLUME3D));
    ASSERT_GT(f.width, 0);

    // The box's longest side is 1 model unit and the view spans 1.2 model
    // units along each of its axes; the box is centred.
    const double radiusModel = BALL_RADIUS_MM / BOX_MM * PROBE_FRACTION;
    const int dx = static_cast<int>(std::lround(radiusModel * f.width / 1.2));
    const int dy = static_cast<int>(std::lround(radiusModel * f.height / 1.2));
    const int cx = f.width / 2, cy = f.height / 2;
    const double probes[4] = {meanGrey(f, cx - dx, cy), meanGrey(f, cx + dx, cy), meanGrey(f, cx, cy - dy),
                              meanGrey(f, cx, cy + dy)};
    const double centre = meanGrey(f, cx, cy);
    const double low = *std::min_element(probes, probes + 4), high = *std::max_element(probes, probes + 4);
    EXPECT_LT(high - low, MAX_GREY_DIFFERENCE)
        << "left " << probes[0] << " right " << probes[1] << " up " << probes[2] << " down " << probes[3];
    // The probes lie on the ball, turned away from the light: darker than
    // its centre, which faces it.
    EXPECT_GT(centre, high + 5) << "centre " << centre;
    window->Destroy();
    pumpEvents();
}

const SpacingCase spacingCases[] = {
    {"Isotropic", 1.0, 1.0, 1.0},
    {"WideColumns", 2.0, 0.8, 1.0},
    {"TallRows", 0.8, 2.0, 1.0},
    {"ThickSlices", 1.0, 1.0, 2.5},
};

INSTANTIATE_TEST_SUITE_P(Spacings, BallShading, ::testing::ValuesIn(spacingCases),
                         [](const ::testing::TestParamInfo<SpacingCase>& i) { return i.param.name; });

}  // namespace
