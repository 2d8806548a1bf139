// Definitions shared by the program and both fragment shaders. The program
// compiles this file in; at run time the same text is put in front of each
// shader source, so it must stay valid C++ and GLSL 1.10 at once: only
// constant integers here, and C++-only parts behind __cplusplus.
#ifndef ORVO_GLSL_DEFS_H
#define ORVO_GLSL_DEFS_H

// Component and control-volume channel indices.
const int X = 0;
const int Y = 1;
const int Z = 2;
const int W = 3;

// View indices; the first three also name the slice planes and index per-view arrays.
const int orvoSAGITTAL = 0;
const int orvoCORONAL = 1;
const int orvoAXIAL = 2;
const int VOLUME3D = 3;
const int TRANSFERCANVAS = 4;
const int CONTROLMENU = 5;

// Slice planes of a volume whose orientation is unknown (a data set): the
// texture axis each plane holds constant, as in a sagittal acquisition. An
// imported volume gets its own assignment from its orientation
// (MapOrientationToSliceAnatomy), which the shaders receive as the uniform
// textureToPlane.
const int SAGITTAL_TEXTURE_AXIS = 2;  // Z
const int CORONAL_TEXTURE_AXIS = 0;   // X
const int AXIAL_TEXTURE_AXIS = 1;     // Y

// Full scale of an 8-bit texel channel.
const int INT_FORMAT_BITS = 255;

// Edge of one block of the 3D view's empty-space grid, in voxels.
const int EMPTY_SPACE_BLOCK = 4;
// Width of the soft edge of the 3D view's noise cut, centred on the
// threshold, in 8-bit levels of full scale.
const int NOISE_EDGE_LEVELS = 8;

// Marks in the control volume's MARKUP channel.
const int TAG000 = 0;  // no mark
const int TAG001 = 1;  // erased
const int TAG002 = 2;  // reformatting surface
const int TAG003 = 3;  // point of reference
const int TAG004 = 4;  // point of interest
const int TAG005 = 5;  // measurement line
const int TAG006 = 6;  // eraser stroke in progress

// Control-volume channels.
const int MARKUP = 0;  // X
const int DEPTH = 1;   // Y

#ifdef __cplusplus
// Uniform records; one class-wide instance of each lives in Interactions.
typedef struct _GLSLFloatParams {
    float stepSize;
    float left, right, bottom, top, near, far;
    float cursorPosition[3];  // per plane (sagittal, coronal, axial): texture coordinate of its
                              // slice, along the texture axis that plane holds constant
    float depth_slicing;
    float noise_threshold;    // fraction of the largest stored value
} GLSLFloatParams;

typedef struct _GLSLIntParams {
    int drawPlaneSide1[3];
    int drawPlaneSide2[3];
    int clippingPlaneSide1[3];
    int clippingPlaneSide2[3];
    int draw3DCrosshair;
} GLSLIntParams;
#else
// ---- GLSL shared by both fragment shaders ----------------------------------

uniform sampler3D CONTROLVOLUME;
// Picks, for each slice plane (sagittal, coronal, axial), the texture axis it
// holds constant in this volume.
uniform mat3 textureToPlane;

// The slice-plane coordinates of a texture point (or direction), in
// cursorPosition's order (sagittal, coronal, axial).
vec3 planeCoordinates(vec3 tc)
{
    return textureToPlane * tc;
}

// Mark of the control volume at texture point `tc`: x = MARKUP tag, y = DEPTH
// code (0..255).
vec2 sampleMarks(vec3 tc)
{
    vec4 texel = texture3D(CONTROLVOLUME, tc);
    return floor(texel.rg * float(INT_FORMAT_BITS) + 0.5);
}

// Display colour of marks TAG002..TAG006.
vec3 markColour(int tag)
{
    if (tag == TAG002) return vec3(0.0, 1.0, 1.0);   // painted surface
    if (tag == TAG003) return vec3(1.0, 0.9, 0.0);   // point of reference
    if (tag == TAG004) return vec3(0.1, 1.0, 0.1);   // point of interest
    if (tag == TAG005) return vec3(1.0, 0.2, 1.0);   // measurement line
    return vec3(1.0, 0.45, 0.0);                      // eraser stroke in progress
}

// True where the curvilinear cut has removed a voxel of depth code `code`
// (0 = not reached by the cut) at cut depth `depth` (0..1 of the code range).
bool cutAway(float code, float depth)
{
    return code > 0.0 && code < depth * float(INT_FORMAT_BITS);
}
#endif

#endif
