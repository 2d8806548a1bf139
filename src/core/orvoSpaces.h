// The coordinate spaces of the program and the conversions between them.
//
// Every position that crosses a seam between parts of the program is in one
// of these spaces; each conversion in use is written once, here, as
// Map<From>To<To>.
//
// - Window pixels: integer pixel of a canvas as the toolkit reports it,
//   origin top left, y down.
// - GL window coordinates: origin bottom left, y up, in pixels; depth 0 (near
//   plane) .. 1 (far plane). The depth buffer and viewports use this space.
// - Model units: the space the volume box (0,0,0)..extents is drawn in; the
//   longest side of the box (in millimetres) is 1 model unit.
// - Texture coordinates: 0..1 along each volume axis, the 3D texture's own
//   coordinates (texture = model * scaleFactors). Called "normalised volume
//   coordinates" in older comments and carried by Point3D's vx, vy, vz.
// - Voxel indices: integer x, y, z of rawData, 0..dim-1 per axis. Voxel i
//   covers texture coordinates [i / dim, (i + 1) / dim); its centre lies at
//   (i + 0.5) / dim.
// - Millimetres: lengths along the volume's axes, texture * dim * space; a
//   point in millimetres (MmPoint) is measured from the volume's corner at
//   texture (0, 0, 0), so that lengths and directions keep their true shape
//   in volumes whose voxels are not cubes.
#ifndef ORVO_SPACES_H
#define ORVO_SPACES_H

#include <cstdint>

#include "orvoData.h"

// A canvas pixel: origin top left, y down.
struct WindowPixel {
    int x = 0, y = 0;
};

// GL window coordinates: origin bottom left, y up (pixels); depth 0..1.
struct GLWindowPoint {
    double x = 0, y = 0, depth = 0;
};

// A point of the volume box in model units.
struct ModelPoint {
    float x = 0, y = 0, z = 0;
};

// A point of the volume in texture coordinates, 0..1 per axis.
struct TexturePoint {
    float x = 0, y = 0, z = 0;
};

// A point of the volume in millimetres from its corner at texture (0, 0, 0).
struct MmPoint {
    float x = 0, y = 0, z = 0;
};

// A voxel, or a position one or more voxels outside the volume (negative or
// >= dim); isInside tells which.
struct VoxelIndex {
    int64_t x = 0, y = 0, z = 0;
};

// ---- Window pixels and GL window coordinates ------------------------------

// The centre of window pixel p of a view `viewportHeight` pixels tall, at the
// given depth. Pixel (0, 0) (top left) has its centre at GL (0.5, h - 0.5).
GLWindowPoint MapWindowPixelToGLWindow(WindowPixel p, int viewportHeight, double depth);

// Row of the GL depth buffer (rows counted from the bottom) that holds window
// pixel row y (counted from the top) of a view `viewportHeight` pixels tall.
inline int MapWindowRowToGLRow(int y, int viewportHeight)
{
    return viewportHeight - 1 - y;
}

// ---- Model units and texture coordinates -----------------------------------

TexturePoint MapModelToTexture(ModelPoint p, const float scaleFactors[3]);
ModelPoint MapTextureToModel(TexturePoint p, const float extents[3]);

// ---- Texture coordinates and voxel indices ----------------------------------

// The voxel that contains texture point t along an axis of n voxels:
// floor(t * n). The far face (t = 1 exactly) belongs to the last voxel, n - 1;
// positions outside 0..1 give indices outside 0..n-1 (negative or >= n), so
// that a brush centred just outside can still reach in. A value that is not a
// number, or lies beyond +-2^31 voxels, gives OUTSIDE_VOXEL (also outside
// every volume when taken as an unsigned 32-bit index).
const int64_t OUTSIDE_VOXEL = INT32_MIN;
int64_t MapTextureToVoxel(float t, uint32_t n);

// The same rule for a position in voxel units along the axis (t * n, or
// millimetres / spacing): floor(u), with u = n (the far face) in voxel n - 1.
// Inline, as the depth coding maps millions of points.
template <typename Real>
inline int64_t MapVoxelUnitsToVoxel(Real u, uint32_t n)
{
    if (!(u > Real(-2147483648.0) && u < Real(2147483648.0)))
        return OUTSIDE_VOXEL;
    if (u == static_cast<Real>(n) && n > 0)
        return static_cast<int64_t>(n) - 1;
    const int64_t truncated = static_cast<int64_t>(u);
    return u < static_cast<Real>(truncated) ? truncated - 1 : truncated;
}
VoxelIndex MapTextureToVoxel(TexturePoint t, const UINT32 dim[3]);

// The texture coordinate of the centre of voxel i along an axis of n voxels:
// (i + 0.5) / n. This is where a slice view samples slice i, so that it never
// blends two neighbouring slices.
float MapVoxelToTexture(int64_t i, uint32_t n);

// True when the index lies in 0..dim-1 along every axis.
bool isInside(const VoxelIndex& v, const UINT32 dim[3]);

// ---- Millimetres ------------------------------------------------------------

// The length in millimetres of texture offset d along an axis of n voxels of
// `spacingMm` millimetres.
inline float MapTextureToMm(float d, uint32_t n, float spacingMm)
{
    return d * static_cast<float>(n) * spacingMm;
}

// A point's position in millimetres and back, per axis t * dim * space.
MmPoint MapTextureToMm(TexturePoint t, const UINT32 dim[3], const float space[3]);
// 0 on an axis without voxels or spacing.
TexturePoint MapMmToTexture(MmPoint p, const UINT32 dim[3], const float space[3]);

// ---- Millimetres to window pixels ----------------------------------------------

// Where points of the volume show in a view: millimetres -> model units ->
// the view's modelview and projection (column-major, as GL keeps them) -> GL
// window coordinates -> window pixels (origin top left). A point maps to the
// pixel whose square holds it, the pixel whose centre picking unprojects.
// Made once per view and volume, then used for many points.
class MapMmToWindowPixel {
public:
    MapMmToWindowPixel(const float modelview[16], const float projection[16], const int viewport[4],
                       const float extents[3], const UINT32 dim[3], const float space[3]);
    // False (pixel untouched) for a point behind the eye or a singular mapping;
    // the pixel may lie outside the viewport.
    bool operator()(MmPoint p, WindowPixel* pixel) const;
    // The same point in GL window coordinates, unrounded (x, y in pixels).
    bool glWindow(MmPoint p, double* glX, double* glY) const;

private:
    double mmToClip[16];  // column-major
    int viewport[4];
};

// ---- Patient space and the slice planes ---------------------------------------
//
// Patient axes as DICOM counts them: x towards the patient's left, y towards
// the back, z towards the head. Each slice plane holds one of them constant,
// and the plane's index is that axis: orvoSAGITTAL (0) constant left-right,
// orvoCORONAL (1) constant front-back, orvoAXIAL (2) constant head-foot.

// How the texture axes of one volume lie in the patient.
struct SliceAnatomy {
    bool known = false;  // false: the record holds no orientation (a data set)
    int planeAxis[3];    // by plane: the texture axis the plane holds constant
    int sign[3];         // by texture axis: +1 when its coordinate grows towards
                         // the left, the back or the head; -1 the other way
};

// The anatomy of a volume after the import's reorientation. Texture x runs
// along orientation row 0 and y along row 1; the slices are stacked along
// row 0 x row 1 (the import sorts them by position and reverses them whenever
// that product points towards the right, front or feet, after which it stores
// the normal made positive; the cross product, not the stored normal, is where
// the slices go). Each texture axis is given the patient axis it runs closest
// to, as a one-to-one assignment, so an oblique series still gets three
// distinct planes. Rows that are all zero, not finite or parallel give the
// assignment of a sagittal acquisition (planes of constant texture z, x and y
// for sagittal, coronal and axial; coordinates growing to the left, back and
// head) with `known` false.
SliceAnatomy MapOrientationToSliceAnatomy(const float orientation[3][3]);

// The texture-to-plane matrix the shaders receive (column-major 3 x 3, as
// glUniformMatrix3fv takes it): plane coordinate p of a texture point t is
// t[planeAxis[p]].
void MapTextureToPlaneMatrix(const SliceAnatomy& anatomy, float matrix[9]);

// A rectangle of window pixels (origin top left, y down).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// How one slice view shows its plane. The views follow the radiological
// convention: the axial plane seen from the feet (the patient's left on the
// right, the front at the top), the coronal plane seen from the front (left on
// the right, head at the top), the sagittal plane seen from the patient's left
// (front on the left, head at the top).
struct SliceViewLayout {
    int plane = 0;              // orvoSAGITTAL, orvoCORONAL or orvoAXIAL
    int fixedAxis = 0;          // texture axis held at the slice position
    int rightAxis = 0;          // texture axis that runs along the screen's x
    int upAxis = 0;             // texture axis that runs up the screen
    bool rightReversed = false; // that coordinate falls from left to right
    bool upReversed = false;    // that coordinate falls from bottom to top
    PixelRect drawn;            // the image in the view: the plane's proportions
                                // in millimetres, as large as fits, centred
    // Patient directions at the view's edges ('L', 'R', 'A', 'P', 'S', 'I'),
    // or '\0' each when the orientation is unknown.
    char left = 0, right = 0, top = 0, bottom = 0;
};

// The layout of the view of `plane` in a view of viewWidth x viewHeight pixels,
// for a volume of dim voxels of space millimetres (a spacing of 0 counts as 1).
SliceViewLayout MapPlaneToSliceView(const SliceAnatomy& anatomy, int plane, const UINT32 dim[3],
                                    const float space[3], int viewWidth, int viewHeight);

// The texture point shown at fraction (u, v) of a slice view's drawn image, u
// from its left edge, v from its bottom edge (0..1), on the slice at texture
// coordinate `slice` of the fixed axis.
TexturePoint MapSliceViewFractionToTexture(const SliceViewLayout& layout, double u, double v, float slice);

// The texture point under the centre of window pixel p of a slice view. False
// (and `t` untouched) when the pixel lies outside the drawn image.
bool MapSliceViewPixelToTexture(const SliceViewLayout& layout, WindowPixel p, float slice, TexturePoint* t);

// ---- Step sizes ---------------------------------------------------------------

// About one voxel as a fraction of the volume: the sum of the spacings (mm)
// over the sum of the voxel counts. It carries no unit of its own; the ray
// caster uses it as its sampling step in model units and the pan and the
// reformatting surface as a step in texture units. 0 for an empty record.
float nominalVoxelStep(const DCMDataType& data);

#endif
