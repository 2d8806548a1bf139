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

// Surface samples over a painted area: at least this many, so that even a
// small ring on a coarse series gives a mesh worth slicing, and at most this
// many, which bounds the time of building and slicing the surface.
const size_t MIN_SURFACE_SAMPLES = 100;
const size_t MAX_SURFACE_SAMPLES = 3000;

// Spacing (pixels, the same across and down) of the surface samples over a
// painted area of `paintedPixels` pixels in a view where one voxel spans
// `voxelPixels` pixels (its longest side on the screen): at least one voxel
// apart (rounded up to whole pixels), farther where the area would hold more
// than MAX_SURFACE_SAMPLES samples, but closer (rounded down) where it would
// hold fewer than MIN_SURFACE_SAMPLES; never below one pixel. 0 for an empty
// area.
size_t surfaceSampleSpacing(size_t paintedPixels, float voxelPixels);

// ---- Depth codes --------------------------------------------------------------

// The code a slicing depth leaves in the control volume's DEPTH channel:
// round(255 * depth), halves away from zero, kept modulo 256. The depth is in
// texture units of depth: one unit is depthUnitMm millimetres.
UINT8 depthCode(float depth);

// Millimetres in one texture unit of slicing depth: the mean of the volume's
// three side lengths (dim * space). The surface moves along its normals in
// every direction, so no single axis can stand for it; with the mean, codes
// written by earlier versions (round(255 * depth) with depths summed from
// texture-unit steps) read back as about the millimetres they reached. 0 for
// a volume without size.
float depthUnitMm(const UINT32 dim[3], const float space[3]);

// The code of a voxel that the surface reached `depthMm` millimetres below
// the painted surface: round(255 * depthMm / unitMm), kept within 1..255 (0
// means "not reached", and shallower voxels, above the surface, are cut
// first). 0 when the unit is not positive.
UINT8 depthCodeOfMm(float depthMm, float unitMm);

// The depth in millimetres that a code stands for: code * unitMm / 255.
float mmOfDepthCode(int code, float unitMm);

// The depth uniform that cuts away every voxel coded 1..code (the shaders cut
// codes below 255 * uniform): (code + 0.5) / 255, and 0 (nothing cut) for a
// code of 0 or less.
float depthUniformOfCode(int code);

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
