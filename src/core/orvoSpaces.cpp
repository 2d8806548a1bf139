/*
 * Moves points between window pixels, GL window coordinates, model units, texture coordinates,
 * voxel indices and millimetres, and works out how the slice planes lie in a volume. The free
 * functions keep no state; the one object, the millimetre-to-pixel mapper, folds its matrices into
 * one in the constructor and is only read afterwards. For slice views the data runs in steps: an
 * orientation gives an anatomy, the anatomy with a plane and a view size gives a layout, and the
 * layout turns pixels into texture points.
 */
#include "orvoSpaces.h"

#include <algorithm>
#include <cmath>

#include "glslDefs.h"

GLWindowPoint MapWindowPixelToGLWindow(WindowPixel p, int viewportHeight, double depth)
{
    GLWindowPoint g;
    g.x = p.x + 0.5;
    g.y = MapWindowRowToGLRow(p.y, viewportHeight) + 0.5;
    g.depth = depth;
    return g;
}

TexturePoint MapModelToTexture(ModelPoint p, const float scaleFactors[3])
{
    return {p.x * scaleFactors[0], p.y * scaleFactors[1], p.z * scaleFactors[2]};
}

ModelPoint MapTextureToModel(TexturePoint p, const float extents[3])
{
    // Undoes MapModelToTexture only while extents are the reciprocals of its scaleFactors, axis by
    // axis.
    return {p.x * extents[0], p.y * extents[1], p.z * extents[2]};
}

// Multiplies in double so that rounding does not push t across a voxel border. With n = 512, t = 1
// gives 512 and so voxel 511, while t = -0.001 gives -0.512 and so voxel -1.
int64_t MapTextureToVoxel(float t, uint32_t n)
{
    // Beyond +-2^31 voxels no brush can reach back into any volume.
    return MapVoxelUnitsToVoxel(static_cast<double>(t) * n, n);
}

VoxelIndex MapTextureToVoxel(TexturePoint t, const UINT32 dim[3])
{
    return {MapTextureToVoxel(t.x, dim[0]), MapTextureToVoxel(t.y, dim[1]), MapTextureToVoxel(t.z, dim[2])};
}

float MapVoxelToTexture(int64_t i, uint32_t n)
{
    // The index is not range-checked: with n = 4, voxel 0 gives 0.125 and voxel -1 gives -0.125.
    return n > 0 ? static_cast<float>((static_cast<double>(i) + 0.5) / n) : 0.f;
}

bool isInside(const VoxelIndex& v, const UINT32 dim[3])
{
    return v.x >= 0 && v.y >= 0 && v.z >= 0 && v.x < dim[0] && v.y < dim[1] && v.z < dim[2];
}

MmPoint MapTextureToMm(TexturePoint t, const UINT32 dim[3], const float space[3])
{
    return {MapTextureToMm(t.x, dim[0], space[0]), MapTextureToMm(t.y, dim[1], space[1]),
            MapTextureToMm(t.z, dim[2], space[2])};
}

TexturePoint MapMmToTexture(MmPoint p, const UINT32 dim[3], const float space[3])
{
    auto axis = [](float mm, uint32_t n, float spacingMm) {
        const float side = static_cast<float>(n) * spacingMm;
        // A negative or NaN side fails this test too and gives 0.
        return side > 0.f ? mm / side : 0.f;
    };
    return {axis(p.x, dim[0], space[0]), axis(p.y, dim[1], space[1]), axis(p.z, dim[2], space[2])};
}

MapMmToWindowPixel::MapMmToWindowPixel(const float modelview[16], const float projection[16],
                                       const int viewport[4], const float extents[3], const UINT32 dim[3],
                                       const float space[3])
{
    // Millimetres -> model units per axis: mm / (dim * space) * extents.
    double mmToModel[3];
    for (int a = 0; a < 3; ++a) {
        const double side = static_cast<double>(dim[a]) * space[a];
        // 256 voxels of 0.5 mm make a side of 128 mm; with an extent of 1 the factor is 1/128, so
        // 64 mm becomes 0.5 model units. A side of 0 gives the factor 0, which drops that axis
        // from the mapping.
        mmToModel[a] = side > 0.0 ? extents[a] / side : 0.0;
    }
    double clipOfModel[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            // Projection times modelview, so the modelview acts on a point first. Element (row,
            // col) sits at 4 * col + row.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(projection[4 * k + row]) * modelview[4 * col + k];
            clipOfModel[4 * col + row] = sum;
        }
    // Scaling columns 0 to 2 equals scaling x, y and z before the matrix; column 3, the
    // translation, must stay as it is.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            mmToClip[4 * col + row] = clipOfModel[4 * col + row] * (col < 3 ? mmToModel[col] : 1.0);
    for (int i = 0; i < 4; ++i)
        this->viewport[i] = viewport[i];
}

bool MapMmToWindowPixel::glWindow(MmPoint p, double* glX, double* glY) const
{
    const double in[4] = {p.x, p.y, p.z, 1.0};
    double clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] = mmToClip[row] * in[0] + mmToClip[4 + row] * in[1] + mmToClip[8 + row] * in[2] +
                    mmToClip[12 + row] * in[3];
    // Written as a negation so that a NaN w is refused along with points at or behind the eye.
    if (!(clip[3] > 0.0) || viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    // Normalised device coordinates -> GL window coordinates, as unProject inverts them.
    *glX = viewport[0] + (clip[0] / clip[3] + 1.0) * 0.5 * viewport[2];
    *glY = viewport[1] + (clip[1] / clip[3] + 1.0) * 0.5 * viewport[3];
    // The outputs are already written here, so a caller may use them only when the result is true.
    return std::isfinite(*glX) && std::isfinite(*glY);
}

bool MapMmToWindowPixel::operator()(MmPoint p, WindowPixel* pixel) const
{
    double glX, glY;
    if (!glWindow(p, &glX, &glY))
        return false;
    // Picking unprojects pixel centres, so a point belongs to the pixel whose
    // square holds it.
    const double x = std::floor(glX);
    // In a view 480 pixels tall, glY = 479.5 gives 479 - 479 = row 0, the top one. Flooring
    // matters left of and below the view: a cast would pull -0.3 into pixel 0, floor gives -1.
    const double y = MapWindowRowToGLRow(0, viewport[3]) - std::floor(glY);
    // Keeps the casts to int below within range.
    if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9))
        return false;
    pixel->x = static_cast<int>(x);
    pixel->y = static_cast<int>(y);
    return true;
}

float nominalVoxelStep(const DCMDataType& data)
{
    const float spaceSum = data.space[0] + data.space[1] + data.space[2];
    const float dimSum = static_cast<float>(data.dim[0]) + data.dim[1] + data.dim[2];
    // Spacings 0.5, 0.5 and 2 with 512, 512 and 100 voxels give 3 / 1124, about 0.0027.
    return dimSum > 0.f ? spaceSum / dimSum : 0.f;
}

// ---- Patient space and the slice planes ---------------------------------------

namespace {

// The six one-to-one assignments of texture axes to patient axes, entry t the
// patient axis of texture axis t; the identity first, so that it wins ties.
const int PERMUTATIONS[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

// Patient letter of the direction `sign` along patient axis `axis`.
char patientLetter(int axis, int sign)
{
    static const char positive[3] = {'L', 'P', 'S'};
    static const char negative[3] = {'R', 'A', 'I'};
    return sign > 0 ? positive[axis] : negative[axis];
}

// Screen directions of each plane's view, in patient axes and signs: the
// axis that runs to the right and the one that runs up.
struct ScreenAxes {
    int right, rightSign, up, upSign;
};
// Indexed by plane. A sign of -1 turns the patient axis round: y grows towards the back, so up in
// the axial view is the front.
const ScreenAxes SCREEN_AXES[3] = {
    {1, +1, 2, +1},  // sagittal: back to the right, head up
    {0, +1, 2, +1},  // coronal: patient's left to the right, head up
    {0, +1, 1, -1},  // axial: patient's left to the right, front up
};

}  // namespace

SliceAnatomy MapOrientationToSliceAnatomy(const float orientation[3][3])
{
    const float* row = orientation[0];
    const float* column = orientation[1];
    // The cross product follows the order of the rows: swapping them would flip the stacking
    // direction and its sign.
    float stack[3] = {row[1] * column[2] - row[2] * column[1], row[2] * column[0] - row[0] * column[2],
                      row[0] * column[1] - row[1] * column[0]};
    const float* direction[3] = {row, column, stack};

    SliceAnatomy anatomy;
    int best = -1;
    float bestScore = 0.f;
    for (int k = 0; k < 6; ++k) {
        float score = 0.f;
        bool usable = true;
        for (int t = 0; t < 3; ++t) {
            const float c = direction[t][PERMUTATIONS[k][t]];
            // A component of 0 has no sign to record, so an assignment that needs one is ruled out
            // however well its other axes fit.
            usable = usable && std::isfinite(c) && c != 0.f;
            score += std::fabs(c);
        }
        if (usable && score > bestScore) {
            best = k;
            bestScore = score;
        }
    }
    // Parallel rows end here because their cross product is zero. Both branches must fill
    // planeAxis and sign, which have no defaults.
    if (best < 0) {
        anatomy.known = false;
        anatomy.planeAxis[orvoSAGITTAL] = SAGITTAL_TEXTURE_AXIS;
        anatomy.planeAxis[orvoCORONAL] = CORONAL_TEXTURE_AXIS;
        anatomy.planeAxis[orvoAXIAL] = AXIAL_TEXTURE_AXIS;
        anatomy.sign[0] = anatomy.sign[1] = anatomy.sign[2] = +1;
        return anatomy;
    }
    anatomy.known = true;
    for (int t = 0; t < 3; ++t) {
        const int patientAxis = PERMUTATIONS[best][t];
        // Inverts the assignment. Row (0, 1, 0) and column (0, 0, -1) stack along (-1, 0, 0), so
        // texture x, y, z run along patient axes 1, 2, 0; planeAxis becomes {2, 0, 1} and sign
        // {+1, -1, -1}.
        anatomy.planeAxis[patientAxis] = t;
        anatomy.sign[t] = direction[t][patientAxis] > 0.f ? +1 : -1;
    }
    return anatomy;
}

void MapTextureToPlaneMatrix(const SliceAnatomy& anatomy, float matrix[9])
{
    std::fill(matrix, matrix + 9, 0.f);
    for (int plane = 0; plane < 3; ++plane)
        matrix[3 * anatomy.planeAxis[plane] + plane] = 1.f;  // column = texture axis, row = plane
}

SliceViewLayout MapPlaneToSliceView(const SliceAnatomy& anatomy, int plane, const UINT32 dim[3],
                                    const float space[3], int viewWidth, int viewHeight)
{
    SliceViewLayout layout;
    // The default layout has an empty drawn rectangle, so MapSliceViewPixelToTexture refuses every
    // pixel of it.
    if (plane < 0 || plane > 2)
        return layout;
    const ScreenAxes& screen = SCREEN_AXES[plane];
    layout.plane = plane;
    layout.fixedAxis = anatomy.planeAxis[plane];
    layout.rightAxis = anatomy.planeAxis[screen.right];
    layout.upAxis = anatomy.planeAxis[screen.up];
    // With identity orientation the axial view has sign +1 against +1 to the right, not reversed,
    // and +1 against -1 upwards, reversed.
    layout.rightReversed = anatomy.sign[layout.rightAxis] != screen.rightSign;
    layout.upReversed = anatomy.sign[layout.upAxis] != screen.upSign;
    if (anatomy.known) {
        layout.right = patientLetter(screen.right, screen.rightSign);
        layout.left = patientLetter(screen.right, -screen.rightSign);
        layout.top = patientLetter(screen.up, screen.upSign);
        layout.bottom = patientLetter(screen.up, -screen.upSign);
    }

    // The image keeps the plane's proportions in millimetres.
    auto extentMm = [&](int axis) {
        // Negative, infinite and NaN spacings count as 1 too.
        const double spacing = space[axis] > 0.f && std::isfinite(space[axis]) ? space[axis] : 1.0;
        return static_cast<double>(dim[axis]) * spacing;
    };
    const double widthMm = extentMm(layout.rightAxis);
    const double heightMm = extentMm(layout.upAxis);
    const int w = std::max(viewWidth, 0), h = std::max(viewHeight, 0);
    if (!(widthMm > 0.0 && heightMm > 0.0) || w == 0 || h == 0) {
        layout.drawn = {0, 0, w, h};
        return layout;
    }
    int drawnWidth = w, drawnHeight = h;
    // Compares the aspect ratios by cross-multiplying. A plane of 256 x 128 mm in a 400 x 400 view
    // fills the width, gets 400 * 128 / 256 = 200 rows and starts at row 100. The lower limit of 1
    // keeps a very thin plane visible.
    if (widthMm * h > heightMm * w)
        drawnHeight = std::max(1, static_cast<int>(std::lround(w * heightMm / widthMm)));
    else
        drawnWidth = std::max(1, static_cast<int>(std::lround(h * widthMm / heightMm)));
    layout.drawn = {(w - drawnWidth) / 2, (h - drawnHeight) / 2, drawnWidth, drawnHeight};
    return layout;
}

TexturePoint MapSliceViewFractionToTexture(const SliceViewLayout& layout, double u, double v, float slice)
{
    float t[3] = {0.f, 0.f, 0.f};
    t[layout.fixedAxis] = slice;
    t[layout.rightAxis] = static_cast<float>(layout.rightReversed ? 1.0 - u : u);
    t[layout.upAxis] = static_cast<float>(layout.upReversed ? 1.0 - v : v);
    return {t[0], t[1], t[2]};
}

bool MapSliceViewPixelToTexture(const SliceViewLayout& layout, WindowPixel p, float slice, TexturePoint* t)
{
    const PixelRect& r = layout.drawn;
    if (r.width <= 0 || r.height <= 0 || p.x < r.x || p.y < r.y || p.x >= r.x + r.width || p.y >= r.y + r.height)
        return false;
    // Pixel centres, as the rasteriser samples them.
    const double u = (p.x - r.x + 0.5) / r.width;
    // Window rows run down and v runs up. In an image 200 rows tall the top row gives 1 - 0.5 /
    // 200 = 0.9975.
    const double v = 1.0 - (p.y - r.y + 0.5) / r.height;
    *t = MapSliceViewFractionToTexture(layout, u, v, slice);
    return true;
}
