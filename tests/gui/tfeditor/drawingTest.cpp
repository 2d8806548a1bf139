// What the editor draws, read back from the screen: the hatched cyan plot,
// solid and dashed axes, labels and titles, and the curves with their handles
// in black (opacity) or red (grey level).
#include "editorFixture.h"

namespace {

using namespace editor_geometry;

const int DARK = 90;         // each channel below this: black ink (anti-aliased)
const int BRIGHT = 200;      // a channel at or above this counts as full
const int WHITE = 240;
const int CYAN_MARGIN = 60;  // red at least this far below green and blue
const int CURVE_SEARCH = 2;  // pixels around the ideal position searched for a line
// Share of the plot's pixels that the cross hatch covers at least (one line
// every 8 pixels each way: about a quarter).
const double HATCH_SHARE = 0.15;

bool dark(const wxImage& i, int x, int y)
{
    return i.GetRed(x, y) < DARK && i.GetGreen(x, y) < DARK && i.GetBlue(x, y) < DARK;
}
// Hatch lines are anti-aliased: full green and blue, red well below them.
bool cyan(const wxImage& i, int x, int y)
{
    return i.GetGreen(x, y) >= BRIGHT && i.GetBlue(x, y) >= BRIGHT && i.GetRed(x, y) + CYAN_MARGIN <= i.GetGreen(x, y);
}
bool red(const wxImage& i, int x, int y)
{
    return i.GetRed(x, y) >= BRIGHT && i.GetGreen(x, y) < DARK && i.GetBlue(x, y) < DARK;
}
bool white(const wxImage& i, int x, int y)
{
    return i.GetRed(x, y) >= WHITE && i.GetGreen(x, y) >= WHITE && i.GetBlue(x, y) >= WHITE;
}

// Whether a pixel of the kind `test` lies within CURVE_SEARCH of (x, y).
template <typename Test>
bool near(const wxImage& i, int x, int y, Test test)
{
    for (int dy = -CURVE_SEARCH; dy <= CURVE_SEARCH; ++dy)
        for (int dx = -CURVE_SEARCH; dx <= CURVE_SEARCH; ++dx)
            if (test(i, x + dx, y + dy))
                return true;
    return false;
}

template <typename Test>
int count(const wxImage& i, wxRect r, Test test)
{
    int n = 0;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            n += test(i, x, y);
    return n;
}

// Row of the reset ramp from (12, 288) to (388, 12) at column x.
int rampY(int x)
{
    return BOTTOM - (x - LEFT) * (BOTTOM - TOP) / (RIGHT - LEFT);
}

class Drawing : public EditorFixture {};

TEST_F(Drawing, HatchedCyanPlotAndNothingCyanOutsideIt)
{
    const wxImage image = grabEditor();
    const wxRect plot(LEFT + 2, TOP + 2, RIGHT - LEFT - 4, BOTTOM - TOP - 4);
    const int hatch = count(image, plot, cyan);
    EXPECT_GT(hatch, HATCH_SHARE * plot.width * plot.height);
    EXPECT_LT(hatch, plot.width * plot.height / 2) << "a hatch, not a fill";
    EXPECT_EQ(count(image, wxRect(0, 0, LEFT - 2, HEIGHT), cyan), 0);
    EXPECT_EQ(count(image, wxRect(RIGHT + 2, 0, WIDTH - RIGHT - 2, HEIGHT), cyan), 0);
    EXPECT_EQ(count(image, wxRect(0, BOTTOM + 2, WIDTH, HEIGHT - BOTTOM - 2), cyan), 0);
}

TEST_F(Drawing, SolidEdgesAndDashedQuarterLines)
{
    const wxImage image = grabEditor();
    const int span = RIGHT - LEFT - 40;
    // Solid: bottom, left and right edges.
    EXPECT_EQ(count(image, wxRect(LEFT + 20, BOTTOM, span, 1), dark), span);
    EXPECT_EQ(count(image, wxRect(LEFT, TOP + 20, 1, BOTTOM - TOP - 40), dark), BOTTOM - TOP - 40);
    EXPECT_EQ(count(image, wxRect(RIGHT, TOP + 20, 1, BOTTOM - TOP - 40), dark), BOTTOM - TOP - 40);
    // Dashed: the top edge, the rows at 1/4, 1/2, 3/4 and the columns likewise.
    const int rows[] = {TOP, 81, 150, 219};
    for (int row : rows) {
        const int n = count(image, wxRect(LEFT + 20, row, span, 1), dark);
        EXPECT_GT(n, span / 3) << "row " << row;
        EXPECT_LT(n, span - 10) << "row " << row << " is dashed";
    }
    const int columns[] = {106, 200, 294};
    const int height = BOTTOM - TOP - 40;
    for (int column : columns) {
        const int n = count(image, wxRect(column, TOP + 20, 1, height), dark);
        EXPECT_GT(n, height / 3) << "column " << column;
        EXPECT_LT(n, height - 10) << "column " << column << " is dashed";
    }
}

TEST_F(Drawing, OpacityCurveIsBlackWithWhiteHandles)
{
    const wxImage image = grabEditor();
    for (int x : {60, 150, 250, 340})
        EXPECT_TRUE(near(image, x, rampY(x), dark)) << "column " << x;
    EXPECT_FALSE(near(image, 150, rampY(150), red));
    // Inside each end point's 9 x 9 handle, away from the line through its centre.
    EXPECT_TRUE(white(image, RIGHT - 2, TOP + 2));
    EXPECT_TRUE(white(image, LEFT + 2, BOTTOM - 2));
}

TEST_F(Drawing, GreyCurveAloneIsRed)
{
    editor->SelectColorComponent(GRAYSCALE_C);
    const wxImage image = grabEditor();
    for (int x : {60, 150, 250, 340}) {
        EXPECT_TRUE(near(image, x, rampY(x), red)) << "column " << x;
        EXPECT_FALSE(near(image, x, rampY(x), dark)) << "column " << x;
    }
}

TEST_F(Drawing, ShowDrawsBothCurvesWhicheverIsSelected)
{
    addPoints({200});  // the opacity curve now bends through (200, 150)
    editor->SelectColorComponent(GRAYSCALE_C);
    interactions->setShowTFChannel(true);
    const wxImage image = grabEditor();
    EXPECT_TRUE(near(image, 250, rampY(250), red));
    // Opacity between (200, 150) and (388, 12), at x = 294: y = 150 - 94 * 138 / 188.
    EXPECT_TRUE(near(image, 294, 150 - 94 * 138 / 188, dark));
    EXPECT_TRUE(white(image, 202, 152));  // the new point's handle
}

// The right-hand label (tfSize - 1) sits below the bottom-right corner; the
// axis titles are written only for the two curves.
TEST_F(Drawing, TitlesOnlyForTheTwoCurves)
{
    const wxRect rightLabel(RIGHT - 7, BOTTOM + 3, 19, HEIGHT - BOTTOM - 3);
    const wxRect bottomTitle(WIDTH / 2 - 4, HEIGHT - 9, 60, 9);
    const wxRect sideTitle(0, 60, LEFT - 2, 100);
    wxImage image = grabEditor();
    EXPECT_GT(count(image, rightLabel, dark), 0);
    EXPECT_GT(count(image, bottomTitle, dark), 0);
    EXPECT_GT(count(image, sideTitle, dark), 0);

    editor->SelectColorComponent(RED_C);
    image = grabEditor();
    EXPECT_GT(count(image, rightLabel, dark), 0);
    EXPECT_EQ(count(image, bottomTitle, dark), 0);
    EXPECT_EQ(count(image, sideTitle, dark), 0);
}

}  // namespace
