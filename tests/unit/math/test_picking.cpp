// Picking and trackball maths of the 3D view: unprojection, picking a
// texture point from the depth buffer, the viewing direction, one trackball
// step and one pan step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "orvoPicking.h"

namespace {

const double UNPROJECT_TOLERANCE = 1e-9;
const float PICK_TOLERANCE = 1e-5f;
const float ROTATION_TOLERANCE = 2e-3f;  // the pushes onto the sphere move in steps of 0.01
const float SENTINEL = -42.0f;

// The 3D view's projection: glOrtho(-0.6, 0.6, -0.6, 0.6, -3, 3), column-major.
void orthoProjection(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = 0;
    m[0] = 2 / 1.2f;
    m[5] = 2 / 1.2f;
    m[10] = -2 / 6.0f;
    m[15] = 1;
}

// The 3D view's modelview with no pan, rotation or zoom: the box centred on the origin.
void centredModelview(float m[16], const float extents[3])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m[12] = -extents[0] / 2;
    m[13] = -extents[1] / 2;
    m[14] = -extents[2] / 2;
}

// Window depth of eye-space z under orthoProjection.
float orthoDepth(float eyeZ)
{
    return (1.0f - eyeZ / 3.0f) / 2.0f;
}

// ---------------------------------------------------------------------------
// unProject
// ---------------------------------------------------------------------------

// Model -> GL window coordinates, the forward transformation unProject undoes.
void project(const double obj[3], const double mv[16], const double pr[16], const int vp[4], double win[3])
{
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = mv[r] * obj[0] + mv[4 + r] * obj[1] + mv[8 + r] * obj[2] + mv[12 + r];
    for (int r = 0; r < 4; ++r)
        clip[r] = pr[r] * eye[0] + pr[4 + r] * eye[1] + pr[8 + r] * eye[2] + pr[12 + r] * eye[3];
    win[0] = vp[0] + vp[2] * (clip[0] / clip[3] + 1) / 2;
    win[1] = vp[1] + vp[3] * (clip[1] / clip[3] + 1) / 2;
    win[2] = (clip[2] / clip[3] + 1) / 2;
}

TEST(UnProjectTest, IdentityMapsWindowToNormalisedCube)
{
    double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int vp[4] = {0, 0, 100, 50};
    double obj[3];
    ASSERT_TRUE(unProject(50, 25, 0.5, id, id, vp, obj));
    EXPECT_NEAR(obj[0], 0, UNPROJECT_TOLERANCE);
    EXPECT_NEAR(obj[1], 0, UNPROJECT_TOLERANCE);
    EXPECT_NEAR(obj[2], 0, UNPROJECT_TOLERANCE);
    ASSERT_TRUE(unProject(100, 0, 1, id, id, vp, obj));
    EXPECT_NEAR(obj[0], 1, UNPROJECT_TOLERANCE);
    EXPECT_NEAR(obj[1], -1, UNPROJECT_TOLERANCE);
    EXPECT_NEAR(obj[2], 1, UNPROJECT_TOLERANCE);
}

TEST(UnProjectTest, UndoesPerspectiveAndModelview)
{
    // glFrustum(-1, 1, -0.75, 0.75, 1, 10) and a rotated, scaled, moved model.
    const double n = 1, f = 10;
    const double pr[16] = {1, 0, 0, 0, 0, 1 / 0.75, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    const double c = std::cos(0.6), s = std::sin(0.6);
    const double mv[16] = {2 * c, 0, -2 * s, 0, 0, 2, 0, 0, 2 * s, 0, 2 * c, 0, 0.3, -0.2, -5, 1};
    const int vp[4] = {10, 20, 640, 480};
    const double points[][3] = {{0, 0, 0}, {0.5, -0.25, 0.75}, {-1, 0.8, 0.2}};
    for (const auto& p : points) {
        double win[3], obj[3];
        project(p, mv, pr, vp, win);
        ASSERT_TRUE(unProject(win[0], win[1], win[2], mv, pr, vp, obj));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(obj[i], p[i], 1e-7) << "point (" << p[0] << ", " << p[1] << ", " << p[2] << ") axis " << i;
    }
}

TEST(UnProjectTest, RefusesSingularMatricesAndEmptyViewport)
{
    double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};  // z squashed
    const int vp[4] = {0, 0, 100, 100};
    const int empty[4] = {0, 0, 0, 100};
    double obj[3] = {7, 7, 7};
    EXPECT_FALSE(unProject(50, 50, 0.5, flat, id, vp, obj));
    EXPECT_FALSE(unProject(50, 50, 0.5, id, flat, vp, obj));
    EXPECT_FALSE(unProject(50, 50, 0.5, id, id, empty, obj));
    EXPECT_EQ(obj[0], 7);
    EXPECT_EQ(obj[1], 7);
    EXPECT_EQ(obj[2], 7);
}

// ---------------------------------------------------------------------------
// pickVolumePoint
// ---------------------------------------------------------------------------

const int VIEW_W = 160, VIEW_H = 120;  // a non-square view: rows are VIEW_W long
const float UNIT_EXTENTS[3] = {1, 1, 1};
const float UNIT_SCALE[3] = {1, 1, 1};

struct PickCase {
    std::string name;
    int x, y;              // window pixel, origin top left
    float depth;           // in every pixel of the buffer
    long lengthChange;     // added to the buffer length the view needs
    bool expected;
    bool written;          // pos3D changed
    float pos[3];          // expected texture point when written (NaN: not compared)
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

const float NAN_F = std::numeric_limits<float>::quiet_NaN();
// Surface at model z = 0.9, i.e. eye z = 0.4 in the centred view.
const float SURFACE = orthoDepth(0.4f);

// A pixel is unprojected at its centre: window pixel (x, y) has its centre at
// GL (x + 0.5, VIEW_H - y - 0.5), i.e. at model x = ((x + 0.5) / 80 - 1) * 0.6
// + 0.5 and y = ((119.5 - y) / 60 - 1) * 0.6 + 0.5 in the centred unit box.
std::vector<PickCase> pickCases()
{
    return {
        // Pixel (80, 60): GL row 59, centre (80.5, 59.5).
        {"Centre", 80, 60, SURFACE, 0, true, true, {0.50375f, 0.495f, 0.9f}},
        {"Background", 80, 60, 1.0f, 0, false, false, {}},
        {"LeftOfViewport", -1, 60, SURFACE, 0, false, false, {}},
        {"AtViewportWidth", VIEW_W, 60, SURFACE, 0, false, false, {}},
        // Row 0 is GL row 119, the top of the buffer: read, and outside the box.
        {"TopRow", 80, 0, SURFACE, 0, false, true, {0.50375f, 1.095f, 0.9f}},
        // Row VIEW_H would be GL row -1.
        {"AtViewportHeight", 80, VIEW_H, SURFACE, 0, false, false, {}},
        {"AboveViewport", 80, -1, SURFACE, 0, false, false, {}},
        // The left edge of the view lies outside the box: written, then refused.
        {"OutsideUnitCube", 0, 60, SURFACE, 0, false, true, {-0.09625f, 0.495f, 0.9f}},
        // The last element of the buffer (GL row 119, column 159) is pixel (159, 0).
        {"LastElement", VIEW_W - 1, 0, SURFACE, 0, false, true, {1.09625f, 1.095f, 0.9f}},
        // The bottom-right pixel is GL row 0.
        {"BottomRightPixel", VIEW_W - 1, VIEW_H - 1, SURFACE, 0, false, true, {1.09625f, -0.095f, 0.9f}},
        // A rounding error past the far face is the face: model z = 1 + 4e-6.
        {"RoundingPastTheFace", 80, 60, orthoDepth(0.5f + 4e-6f), 0, true, true, {0.50375f, 0.495f, 1.0f}},
        // The near plane, depth 0, lies at model z = 3.5.
        {"NearPlane", 80, 60, 0.0f, 0, false, true, {0.50375f, 0.495f, 3.5f}},
        {"NotANumberDepth", 80, 60, NAN_F, 0, false, true, {NAN_F, NAN_F, NAN_F}},
        // A view with more pixels than the buffer holds is never read.
        {"BufferShorterThanView", 80, 60, SURFACE, -1, false, false, {}},
        {"BufferLongerThanView", 80, 60, SURFACE, 1000, true, true, {0.50375f, 0.495f, 0.9f}},
    };
}

class PickTest : public testing::TestWithParam<PickCase> {};

TEST_P(PickTest, TexturePoint)
{
    const PickCase& c = GetParam();
    float modelview[16], projection[16];
    centredModelview(modelview, UNIT_EXTENTS);
    orthoProjection(projection);
    const int viewport[4] = {0, 0, VIEW_W, VIEW_H};
    const size_t length = static_cast<size_t>(long(VIEW_W) * VIEW_H + c.lengthChange);
    const std::vector<float> depth(length, c.depth);

    float pos[3] = {SENTINEL, SENTINEL, SENTINEL};
    EXPECT_EQ(pickVolumePoint(c.x, c.y, modelview, projection, viewport, depth.data(), depth.size(), UNIT_SCALE,
                              pos),
              c.expected);
    for (int i = 0; i < 3; ++i) {
        if (!c.written) {
            EXPECT_EQ(pos[i], SENTINEL) << "axis " << i;
        } else if (!std::isnan(c.pos[i])) {
            EXPECT_NEAR(pos[i], c.pos[i], PICK_TOLERANCE) << "axis " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(View3D, PickTest, testing::ValuesIn(pickCases()),
                         [](const testing::TestParamInfo<PickCase>& info) { return info.param.name; });

TEST(PickTest, DepthRowsCountFromTheBottom)
{
    float modelview[16], projection[16];
    centredModelview(modelview, UNIT_EXTENTS);
    orthoProjection(projection);
    const int viewport[4] = {0, 0, VIEW_W, VIEW_H};
    std::vector<float> depth(size_t(VIEW_W) * VIEW_H, 1.0f);
    depth[size_t(VIEW_W) * 30 + 40] = SURFACE;  // GL row 30, column 40 only

    float pos[3] = {SENTINEL, SENTINEL, SENTINEL};
    // Window row 89 from the top is GL row 120 - 1 - 89 = 30; its centre lies
    // at GL (40.5, 30.5).
    ASSERT_TRUE(pickVolumePoint(40, 89, modelview, projection, viewport, depth.data(), depth.size(), UNIT_SCALE,
                                pos));
    EXPECT_NEAR(pos[0], 0.20375f, PICK_TOLERANCE);
    EXPECT_NEAR(pos[1], 0.205f, PICK_TOLERANCE);
    EXPECT_NEAR(pos[2], 0.9f, PICK_TOLERANCE);
    // The row below (whose GL row 29 a reader of row height - y would take
    // for it), the mirrored row and the transposed position hold background.
    EXPECT_FALSE(pickVolumePoint(40, 90, modelview, projection, viewport, depth.data(), depth.size(), UNIT_SCALE,
                                 pos));
    EXPECT_FALSE(pickVolumePoint(40, 30, modelview, projection, viewport, depth.data(), depth.size(), UNIT_SCALE,
                                 pos));
    EXPECT_FALSE(pickVolumePoint(30, 80, modelview, projection, viewport, depth.data(), depth.size(), UNIT_SCALE,
                                 pos));
}

TEST(PickTest, ModelPointTimesScaleFactors)
{
    const float extents[3] = {1.0f, 0.5f, 0.8f};
    const float scaleFactors[3] = {1.0f, 2.0f, 1.25f};
    float modelview[16], projection[16];
    centredModelview(modelview, extents);
    orthoProjection(projection);
    const int viewport[4] = {0, 0, VIEW_W, VIEW_H};
    const std::vector<float> depth(size_t(VIEW_W) * VIEW_H, orthoDepth(0.3f));  // model z = 0.7
    float pos[3];
    // Pixel (80, 60): model (0.50375, 0.25 - 0.005, 0.7).
    ASSERT_TRUE(pickVolumePoint(80, 60, modelview, projection, viewport, depth.data(), depth.size(), scaleFactors,
                                pos));
    EXPECT_NEAR(pos[0], 0.50375f, PICK_TOLERANCE);
    EXPECT_NEAR(pos[1], 0.49f, PICK_TOLERANCE);
    EXPECT_NEAR(pos[2], 0.875f, PICK_TOLERANCE);
}

TEST(PickTest, SingularModelviewAnswersFalseUntouched)
{
    float modelview[16] = {0}, projection[16];
    orthoProjection(projection);
    const int viewport[4] = {0, 0, VIEW_W, VIEW_H};
    const std::vector<float> depth(size_t(VIEW_W) * VIEW_H, SURFACE);
    float pos[3] = {SENTINEL, SENTINEL, SENTINEL};
    EXPECT_FALSE(pickVolumePoint(80, 60, modelview, projection, viewport, depth.data(), depth.size(), UNIT_SCALE,
                                 pos));
    EXPECT_EQ(pos[0], SENTINEL);
}

// ---------------------------------------------------------------------------
// viewDirection
// ---------------------------------------------------------------------------

TEST(ViewDirectionTest, IntoTheScreenInModelCoordinates)
{
    float id[16];
    centredModelview(id, UNIT_EXTENTS);  // translation only: ignored
    Vector d = viewDirection(id);
    EXPECT_NEAR(d.x, 0, PICK_TOLERANCE);
    EXPECT_NEAR(d.y, 0, PICK_TOLERANCE);
    EXPECT_NEAR(d.z, -1, PICK_TOLERANCE);

    // A quarter turn about y takes model x to eye -z: the viewer looks along model +x.
    const Matrix16 r = Quaternion_toMatrix(Quaternion_fromAxisAngle(Vector_NewVector(0, 1, 0), 1.5707964f));
    d = viewDirection(r.m);
    EXPECT_NEAR(d.x, 1, PICK_TOLERANCE);
    EXPECT_NEAR(d.y, 0, PICK_TOLERANCE);
    EXPECT_NEAR(d.z, 0, PICK_TOLERANCE);

    // Zoom 2: the direction is not normalised.
    float zoomed[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    d = viewDirection(zoomed);
    EXPECT_NEAR(d.z, -0.5f, PICK_TOLERANCE);
}

// ---------------------------------------------------------------------------
// trackballStep
// ---------------------------------------------------------------------------

class TrackballTest : public testing::Test {
protected:
    Quaternion quatRot = Quaternion_fromAxisAngle(Vector_NewVector(1, 0, 0), 0.3f);  // a stale step
    Quaternion quatGlobalRot = Quaternion_identity();
    Matrix16 rotationMatrix;
    Matrix16 lastMatrix;
    const Vector intoScreen = Vector_NewVector(0, 0, -1);

    void SetUp() override
    {
        Matrix_loadIdentity(&lastMatrix);
        for (int i = 0; i < 16; ++i)
            rotationMatrix.m[i] = 9;  // whatever the last frame drew
    }

    bool step(const float prev[3], const float next[3], Vector viewDir)
    {
        return trackballStep(prev, next, viewDir, UNIT_EXTENTS, &quatRot, &quatGlobalRot, &rotationMatrix,
                             &lastMatrix);
    }

    void expectUnchanged(const Quaternion& staleRot)
    {
        EXPECT_EQ(quatGlobalRot.w, 1.0f);
        EXPECT_EQ(quatGlobalRot.x, 0.0f);
        EXPECT_EQ(quatRot.x, staleRot.x);
        EXPECT_EQ(quatRot.w, staleRot.w);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(rotationMatrix.m[i], lastMatrix.m[i]) << "element " << i;
    }
};

TEST_F(TrackballTest, IdenticalPointsRestoreLastMatrix)
{
    const float p[3] = {0.5f, 0.5f, 1.0f};
    const Quaternion stale = quatRot;
    EXPECT_FALSE(step(p, p, intoScreen));
    expectUnchanged(stale);
}

TEST_F(TrackballTest, DragRightTurnsTheFrontRight)
{
    const float prev[3] = {0.5f, 0.5f, 1.0f}, next[3] = {0.6f, 0.5f, 1.0f};
    ASSERT_TRUE(step(prev, next, intoScreen));
    // Both points end about 2 behind the centre, 0.1 apart: a turn of about
    // atan(0.1 / 2) about +y, which takes the front (+z) towards +x.
    const float expected = std::atan(0.1f / 2.0f);
    EXPECT_NEAR(rotationMatrix.m[8], std::sin(expected), ROTATION_TOLERANCE);  // z axis -> x
    EXPECT_NEAR(rotationMatrix.m[9], 0, ROTATION_TOLERANCE);
    EXPECT_NEAR(rotationMatrix.m[5], 1, ROTATION_TOLERANCE);                   // y axis kept
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lastMatrix.m[i], rotationMatrix.m[i]) << "element " << i;
    EXPECT_NEAR(quatRot.y, std::sin(expected / 2), ROTATION_TOLERANCE);
}

TEST_F(TrackballTest, DragUpTurnsTheFrontUp)
{
    const float prev[3] = {0.5f, 0.5f, 1.0f}, next[3] = {0.5f, 0.6f, 1.0f};
    ASSERT_TRUE(step(prev, next, intoScreen));
    EXPECT_GT(rotationMatrix.m[9], 0.02f);  // z axis -> y
    EXPECT_NEAR(rotationMatrix.m[8], 0, ROTATION_TOLERANCE);
}

TEST_F(TrackballTest, EachStepAddsTheWholeTurnFromThePressPoint)
{
    const float prev[3] = {0.5f, 0.5f, 1.0f}, next[3] = {0.6f, 0.5f, 1.0f};
    ASSERT_TRUE(step(prev, next, intoScreen));
    ASSERT_TRUE(step(prev, next, intoScreen));
    const float expected = 2 * std::atan(0.1f / 2.0f);
    EXPECT_NEAR(rotationMatrix.m[8], std::sin(expected), ROTATION_TOLERANCE);
}

TEST_F(TrackballTest, UnusableViewDirectionOrPointRotatesNothing)
{
    const float prev[3] = {0.5f, 0.5f, 1.0f}, next[3] = {0.6f, 0.5f, 1.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bad[3] = {nan, 0.5f, 1.0f};
    const Quaternion stale = quatRot;
    // Each of these would push a point forever without this guard.
    EXPECT_FALSE(step(prev, next, Vector_NewVector(0, 0, 0)));
    EXPECT_FALSE(step(prev, next, Vector_NewVector(nan, nan, nan)));
    EXPECT_FALSE(step(prev, next, Vector_NewVector(0, std::numeric_limits<float>::infinity(), 0)));
    EXPECT_FALSE(step(bad, next, intoScreen));
    EXPECT_FALSE(step(prev, bad, intoScreen));
    expectUnchanged(stale);
}

TEST_F(TrackballTest, SingularModelviewGivesNoDirection)
{
    float flat[16] = {0};
    flat[15] = 1;
    const float prev[3] = {0.5f, 0.5f, 1.0f}, next[3] = {0.6f, 0.5f, 1.0f};
    EXPECT_FALSE(step(prev, next, viewDirection(flat)));
}

// ---------------------------------------------------------------------------
// panStep
// ---------------------------------------------------------------------------

struct PanCase {
    std::string name;
    float next[3];
    float expected[2];  // translation after one step from (0, 0)
};

void PrintTo(const PanCase& c, std::ostream* os) { *os << c.name; }

const float PAN_PREV[3] = {0.5f, 0.5f, 0.5f};
const float DEAD_ZONE = 0.005f;

class PanTest : public testing::TestWithParam<PanCase> {};

TEST_P(PanTest, Translation)
{
    const PanCase& c = GetParam();
    float translation[3] = {0, 0, 0.25f};
    panStep(PAN_PREV, c.next, DEAD_ZONE, translation);
    EXPECT_FLOAT_EQ(translation[0], c.expected[0]);
    EXPECT_FLOAT_EQ(translation[1], c.expected[1]);
    EXPECT_EQ(translation[2], 0.25f);
}

INSTANTIATE_TEST_SUITE_P(
    View3D, PanTest,
    testing::ValuesIn(std::vector<PanCase>{
        {"InsideDeadZone", {0.504f, 0.496f, 0.9f}, {0, 0}},
        {"Right", {0.6f, 0.5f, 0.5f}, {PAN_STEP, 0}},
        {"Left", {0.1f, 0.5f, 0.5f}, {-PAN_STEP, 0}},
        {"Up", {0.5f, 0.9f, 0.5f}, {0, PAN_STEP}},
        {"DownLeftFarAway", {-3.0f, -3.0f, 0.5f}, {-PAN_STEP, -PAN_STEP}},
        {"DepthOnly", {0.5f, 0.5f, 0.0f}, {0, 0}},
    }),
    [](const testing::TestParamInfo<PanCase>& info) { return info.param.name; });

}  // namespace
