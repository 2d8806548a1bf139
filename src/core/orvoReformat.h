// Arithmetic of curvilinear reformatting, free of any window or GL state: the
// filling of the painting grid, the sampling step, the depth codes and the
// small geometry of the surface mesh (Newell planes, triangle normals, the
// distance of a point from a line). Interactions builds the surface and slices
// it with these.
//
// Spaces: the painting grid is window pixels of the 3D view, origin top left,
// pixel (x, y) at y * W + x. The geometry functions work in whatever space
// their points are given in; the caller says which.
#ifndef ORVO_REFORMAT_H
#define ORVO_REFORMAT_H

#include <cstddef>

#include "orvoDefs.h"
#include "orvoVector.h"

// ---- Painting grid ------------------------------------------------------------

// Fills a painted outline in a W x H grid of 0/1 bytes: first every row
// between its leftmost and rightmost 1, then, on that result, every column
// between its topmost and bottom-most 1. A closed outline becomes a filled
// area, an open stroke is filled between its ends; rows and columns without a
// 1 stay as they are.
void fillPaintedArea(unsigned char* grid, size_t width, size_t height);

// Sampling step (pixels) along a view side of `pixels` for a volume whose
// smallest dimension is `smallestDim` voxels: 8 per whole multiple of that
// dimension in the side. A side shorter than the dimension counts as one
// multiple (a step of 0 would never advance); 0 for a volume without voxels.
size_t samplingStep(size_t pixels, size_t smallestDim);

// ---- Depth codes --------------------------------------------------------------

// The code a slicing depth leaves in the control volume's DEPTH channel:
// round(255 * depth), halves away from zero, kept modulo 256.
UINT8 depthCode(float depth);

// ---- Geometry -------------------------------------------------------------------

// Plane of a closed polygon of n corners by Newell's method: `normal` the unit
// normal from the sums over its edges ((0, 0, 0) when they have no length, as
// for collinear corners), `refpt` the centroid of the corners, and `d` such
// that normal . p + d = 0 on the plane. The normal follows the right hand
// around the corners' order. n = 0 gives all zeros.
void newellPlane(const Vector* corners, size_t n, Vector* normal, float* d, Vector* refpt);

// Unit normal of the triangle p0, p1, p2: (p1 - p0) x (p2 - p1) normalised;
// (0, 0, 0) for a degenerate triangle.
Vector triangleNormal(Vector p0, Vector p1, Vector p2);

// Distance of p from the whole line through p1 and p2 (not the segment); 0
// when p1 and p2 coincide.
float distancePointLine(Vector p1, Vector p2, Vector p);

#endif
