// Picking and trackball maths of the 3D view, free of any window or GL state.
// The view state (Interactions) keeps the matrices, viewport and depth buffer
// of the last frame and calls these with them.
//
// Spaces used below:
// - window pixels: integer positions in the canvas, origin top left, y down;
// - GL window coordinates: origin bottom left, y up, depth 0 (near) .. 1 (far);
// - model coordinates: the space the volume box (0,0,0)..extents is drawn in;
// - texture coordinates: model coordinates times scaleFactors, 0..1 per axis.
#ifndef ORVO_PICKING_H
#define ORVO_PICKING_H

#include <cstddef>

#include "orvoMatrix.h"
#include "orvoQuaternion.h"
#include "orvoVector.h"

// GL window coordinates (winX, winY, winZ) -> model coordinates, as gluUnProject:
// `modelview` and `projection` are column-major, `viewport` is x, y, width,
// height in pixels. False, with `obj` untouched, when projection times
// modelview is singular, the viewport has no area or the point maps to infinity.
bool unProject(double winX, double winY, double winZ, const double modelview[16],
               const double projection[16], const int viewport[4], double obj[3]);

// Picks the volume surface under window pixel (x, y) of the 3D view (origin top
// left): the depth of that pixel, unprojected at the pixel's centre. `modelview`/`projection` are the view's column-major matrices of its
// last frame, `viewport` its x, y, width, height; `depthBuffer` holds
// `depthLength` floats, rows from the bottom up, each `viewport[2]` long.
// On success writes the texture coordinates of the surface point to `pos3D`.
// False, `pos3D` untouched: the pixel lies outside the viewport, the viewport
// has more pixels than the buffer, the depth is background (exactly 1.0) or the
// matrices are singular. False after writing `pos3D`: the point lies outside
// the unit cube (0 and 1 are inside) or is not finite.
// Texture units by which a picked point may lie outside the unit cube through
// rounding alone; such a point is taken onto the face (far below one voxel).
const double PICK_FACE_TOLERANCE = 1e-5;
bool pickVolumePoint(int x, int y, const float modelview[16], const float projection[16],
                     const int viewport[4], const float* depthBuffer, size_t depthLength,
                     const float scaleFactors[3], float pos3D[3]);

// Viewing direction of a view, in model coordinates: the inverse of the
// column-major `modelview` applied, without translation, to (0, 0, -1). Points
// from the viewer into the screen; not normalised. Not finite when the
// modelview is singular.
Vector viewDirection(const float modelview[16]);

// One trackball step from picked point `prev` to picked point `next` (texture
// coordinates). `viewDir` is the viewing direction in model coordinates (as
// viewDirection gives it, any length), `extents` the volume box in model units.
// The points are pushed along the viewing direction onto a sphere of radius 2
// about the box centre, and the rotation between them is multiplied into
// quatGlobalRot (through Quaternion_product); `quatRot` receives that step's
// rotation, `rotationMatrix` and `lastMatrix` the matrix of the new
// quatGlobalRot. Returns false, restoring rotationMatrix from lastMatrix and
// leaving both quaternions alone, when the two points coincide, when the
// viewing direction has no length or is not finite, or when a point is not
// finite (the push onto the sphere could not end).
bool trackballStep(const float prev[3], const float next[3], Vector viewDir, const float extents[3],
                   Quaternion* quatRot, Quaternion* quatGlobalRot, Matrix16* rotationMatrix,
                   Matrix16* lastMatrix);

// Pan step applied on each drag event (texture coordinates in, model units
// out): on axes 0 and 1, `translation` grows by PAN_STEP when `next` lies more
// than `deadZone` beyond `prev`, shrinks by PAN_STEP when it lies more than
// `deadZone` below, and stays otherwise. translation[2] is never changed.
const float PAN_STEP = 0.01f;
void panStep(const float prev[3], const float next[3], float deadZone, float translation[3]);

#endif
