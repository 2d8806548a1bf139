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

// Full scale of an 8-bit texel channel.
const int INT_FORMAT_BITS = 255;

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
    float cursorPosition[3];  // sagittal, coronal, axial slice as a fraction of its axis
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
#endif

#endif
