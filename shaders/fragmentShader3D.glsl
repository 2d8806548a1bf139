// Ray caster of the 3D view.
//
// The program draws only the back faces of the volume box (or, when the model
// transform mirrors the box, its front faces), with unit-1 texture coordinates
// running 0..1 across it. Each fragment therefore knows one point of its ray on
// the box surface; the ray's entry and exit are found here against the unit
// cube, the ray is cut by the flagged clipping planes, and the volume is sampled
// front to back through the colour table until the ray is nearly opaque.
//
// Spaces: "texture" is 0..1 per axis across the volume; "model" is the box from
// 0 to `extents` (texture = model * scaleFactor). Ray lengths are in model units.
// Plane i of cursorPosition (0 sagittal, 1 coronal, 2 axial) fixes texture axis
// r, s and t respectively.

uniform sampler1D TRANSFERFUNCTION;
uniform sampler3D IMAGE3D;
uniform sampler3D CONTROLVOLUME;

uniform float stepSize;          // sampling distance asked for by the program, model units
uniform float depth_slicing;     // curvilinear cut: codes below it are removed, texture units
uniform float noise_threshold;   // voxels below this fraction of full scale are not shown
uniform vec3 cursorPosition;     // slice planes, fraction of each plane's axis
uniform vec3 extents;            // box size, model units
uniform vec4 scaleFactor;        // model to texture factors (xyz)
uniform ivec3 drawPlaneSide1;
uniform ivec3 drawPlaneSide2;
uniform ivec3 clippingPlaneSide1;
uniform ivec3 clippingPlaneSide2;

// Sampling: never coarser than 1/256 of the longest side, whatever the request,
// so that coarse series are not undersampled into slabs.
const float MAX_SAMPLE_STEP = 1.0 / 256.0;
// The colour table's opacities are defined for this step; other steps rescale them.
const float REFERENCE_STEP = 1.0 / 256.0;
// Compositing stops once the ray is this opaque.
const float OPAQUE_ALPHA = 0.96;
// Accumulated opacity at which the ray has reached the surface it shows; that
// point's depth is what picking unprojects.
const float SURFACE_ALPHA = 0.2;
// Samples more transparent than this are composited unshaded (not worth six fetches).
const float SHADE_MIN_ALPHA = 0.01;
// Central differences below this (in full-scale units) give no usable normal.
const float MIN_GRADIENT = 0.004;
const float AMBIENT = 0.30;
const float DIFFUSE = 0.75;
const float SPECULAR = 0.25;
const float SHININESS = 24.0;
// The 3D view's clear colour, which the ray is composited over.
const vec3 BACKGROUND = vec3(0.5, 0.5, 0.5);
// Drawn slice planes: opacity and tint of the plane sample.
const float PLANE_ALPHA = 0.55;
const float PLANE_TINT = 0.25;
// Marks are drawn with this opacity per sample.
const float MARK_ALPHA = 0.85;
const float NO_HIT = 1.0e6;

// ---- Ray set-up --------------------------------------------------------------

// Viewing direction in model units (unit length): the eye looks along -z.
vec3 viewDirectionModel()
{
    return normalize((gl_ModelViewMatrixInverse * vec4(0.0, 0.0, -1.0, 0.0)).xyz);
}

// Distance along `dir` from `p` (inside or on the unit cube) to the cube's
// boundary; `dir` is in texture units per model unit.
float distanceToCubeExit(vec3 p, vec3 dir)
{
    vec3 bound = vec3(dir.x > 0.0 ? 1.0 : 0.0, dir.y > 0.0 ? 1.0 : 0.0, dir.z > 0.0 ? 1.0 : 0.0);
    // An axis the ray does not move along never limits it.
    vec3 t = vec3(abs(dir.x) > 1.0e-8 ? (bound.x - p.x) / dir.x : NO_HIT,
                  abs(dir.y) > 1.0e-8 ? (bound.y - p.y) / dir.y : NO_HIT,
                  abs(dir.z) > 1.0e-8 ? (bound.z - p.z) / dir.z : NO_HIT);
    return max(min(min(t.x, t.y), t.z), 0.0);
}

// The slice-plane coordinate of a texture point, in cursorPosition's order.
vec3 planeCoordinates(vec3 tc)
{
    return vec3(tc.z, tc.x, tc.y);
}

// Texture-space direction component along each plane's axis, same order.
vec3 planeDirections(vec3 dir)
{
    return vec3(dir.z, dir.x, dir.y);
}

// Narrows the ray segment [tNear, tFar] (model units from `entry`) to the side of
// each flagged clipping plane that stays: Side1 keeps the part at or below the
// plane's cursor position, Side2 the part at or above it.
vec2 clipSegment(vec3 entry, vec3 dir, vec2 segment)
{
    vec3 p0 = planeCoordinates(entry);
    vec3 d = planeDirections(dir);
    for (int i = 0; i < 3; ++i) {
        float keepBelow = i == 0 ? float(clippingPlaneSide1.x) : (i == 1 ? float(clippingPlaneSide1.y) : float(clippingPlaneSide1.z));
        float keepAbove = i == 0 ? float(clippingPlaneSide2.x) : (i == 1 ? float(clippingPlaneSide2.y) : float(clippingPlaneSide2.z));
        float c = i == 0 ? cursorPosition.x : (i == 1 ? cursorPosition.y : cursorPosition.z);
        float start = i == 0 ? p0.x : (i == 1 ? p0.y : p0.z);
        float rate = i == 0 ? d.x : (i == 1 ? d.y : d.z);
        if (keepBelow != 0.0) {
            if (abs(rate) < 1.0e-8) {
                if (start > c) segment = vec2(1.0, 0.0);
            } else {
                float tc = (c - start) / rate;
                if (rate > 0.0) segment.y = min(segment.y, tc); else segment.x = max(segment.x, tc);
            }
        }
        if (keepAbove != 0.0) {
            if (abs(rate) < 1.0e-8) {
                if (start < c) segment = vec2(1.0, 0.0);
            } else {
                float tc = (c - start) / rate;
                if (rate > 0.0) segment.x = max(segment.x, tc); else segment.y = min(segment.y, tc);
            }
        }
    }
    return segment;
}

// Per-pixel offset in [0, 1) that staggers the first sample of neighbouring rays
// (interleaved gradient noise), so sampling shows as fine grain, not rings.
float rayJitter()
{
    return fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
}

// ---- Sampling and classification ---------------------------------------------

float sampleVolume(vec3 tc)
{
    return texture3D(IMAGE3D, tc).r;
}

// Mark of the control volume at `tc`: x = MARKUP tag, y = DEPTH code (0..255).
vec2 sampleMarks(vec3 tc)
{
    vec4 texel = texture3D(CONTROLVOLUME, tc);
    return floor(texel.rg * float(INT_FORMAT_BITS) + 0.5);
}

vec3 markColour(int tag)
{
    if (tag == TAG002) return vec3(0.0, 1.0, 1.0);   // painted surface
    if (tag == TAG003) return vec3(1.0, 0.9, 0.0);   // point of reference
    if (tag == TAG004) return vec3(0.1, 1.0, 0.1);   // point of interest
    if (tag == TAG005) return vec3(1.0, 0.2, 1.0);   // measurement line
    return vec3(1.0, 0.45, 0.0);                      // eraser stroke in progress
}

// Colour and opacity (not premultiplied, not yet step-corrected) of one sample.
vec4 classify(float value, vec2 marks)
{
    int tag = int(marks.x);
    if (tag == TAG001)
        return vec4(0.0);
    if (tag >= TAG002 && tag <= TAG006)
        return vec4(markColour(tag), MARK_ALPHA);
    // Curvilinear cut: voxels coded shallower than the chosen depth are gone.
    if (marks.y > 0.0 && marks.y < depth_slicing * float(INT_FORMAT_BITS))
        return vec4(0.0);
    if (value < noise_threshold || value <= 0.0)
        return vec4(0.0);
    return texture1D(TRANSFERFUNCTION, value);
}

// ---- Shading -----------------------------------------------------------------

// Headlight Blinn-Phong on the image gradient (central differences one sample
// step apart). Flat regions keep their unshaded colour.
vec3 shade(vec3 colour, vec3 tc, vec3 gradStep, vec3 viewDir)
{
    vec3 g;
    g.x = sampleVolume(tc + vec3(gradStep.x, 0.0, 0.0)) - sampleVolume(tc - vec3(gradStep.x, 0.0, 0.0));
    g.y = sampleVolume(tc + vec3(0.0, gradStep.y, 0.0)) - sampleVolume(tc - vec3(0.0, gradStep.y, 0.0));
    g.z = sampleVolume(tc + vec3(0.0, 0.0, gradStep.z)) - sampleVolume(tc - vec3(0.0, 0.0, gradStep.z));
    float magnitude = length(g);
    if (magnitude < MIN_GRADIENT)
        return colour;
    // Texture-space gradient to model space, then the outward normal.
    vec3 n = -normalize(g * scaleFactor.xyz);
    float ndotl = abs(dot(n, -viewDir));
    float lit = AMBIENT + DIFFUSE * ndotl;
    float weight = clamp((magnitude - MIN_GRADIENT) / MIN_GRADIENT, 0.0, 1.0);
    vec3 shaded = colour * lit + vec3(SPECULAR * pow(ndotl, SHININESS));
    return mix(colour, shaded, weight);
}

// ---- Compositing -------------------------------------------------------------

// Front-to-back "over": `acc` is premultiplied.
vec4 composite(vec4 acc, vec3 colour, float alpha)
{
    float w = (1.0 - acc.a) * alpha;
    return vec4(acc.rgb + w * colour, acc.a + w);
}

// Opacity of a sample for this frame's step length.
float correctOpacity(float alpha, float stepRatio)
{
    return 1.0 - pow(1.0 - min(alpha, 0.999), stepRatio);
}

// The slice-plane sample where the ray crosses drawn plane i inside [t0, t1).
vec4 planeSample(vec3 entry, vec3 dir, float t0, float t1)
{
    vec4 result = vec4(0.0);
    vec3 p0 = planeCoordinates(entry);
    vec3 d = planeDirections(dir);
    for (int i = 0; i < 3; ++i) {
        int drawn = i == 0 ? drawPlaneSide1.x + drawPlaneSide2.x
                  : (i == 1 ? drawPlaneSide1.y + drawPlaneSide2.y : drawPlaneSide1.z + drawPlaneSide2.z);
        if (drawn == 0)
            continue;
        float c = i == 0 ? cursorPosition.x : (i == 1 ? cursorPosition.y : cursorPosition.z);
        float start = i == 0 ? p0.x : (i == 1 ? p0.y : p0.z);
        float rate = i == 0 ? d.x : (i == 1 ? d.y : d.z);
        if (abs(rate) < 1.0e-8)
            continue;
        float tc = (c - start) / rate;
        if (tc >= t0 && tc < t1) {
            vec3 p = clamp(entry + tc * dir, 0.0, 1.0);
            vec3 tint = i == 0 ? vec3(1.0, 0.3, 0.3) : (i == 1 ? vec3(0.3, 1.0, 0.3) : vec3(0.3, 0.5, 1.0));
            vec3 grey = texture1D(TRANSFERFUNCTION, sampleVolume(p)).rgb;
            result = vec4(mix(grey, tint, PLANE_TINT), PLANE_ALPHA);
        }
    }
    return result;
}

// Window depth of a texture point, through the fixed-function matrices.
float windowDepth(vec3 tc)
{
    vec4 clip = gl_ModelViewProjectionMatrix * vec4(tc * extents, 1.0);
    float ndcZ = clip.z / clip.w;
    return clamp(0.5 * (gl_DepthRange.diff * ndcZ + gl_DepthRange.near + gl_DepthRange.far), 0.0, 0.999999);
}

void main()
{
    vec3 viewDir = viewDirectionModel();
    vec3 dir = viewDir * scaleFactor.xyz;         // texture units per model unit
    vec3 onBox = clamp(gl_TexCoord[1].xyz, 0.0, 1.0);

    // rayEntry: from the rasterised face back to where the ray enters the cube.
    float back = distanceToCubeExit(onBox, -dir);
    float ahead = distanceToCubeExit(onBox, dir);
    vec3 entry = onBox - back * dir;
    vec2 segment = clipSegment(entry, dir, vec2(0.0, back + ahead));

    float step = min(stepSize, MAX_SAMPLE_STEP);
    float stepRatio = step / REFERENCE_STEP;
    bool rescaleOpacity = abs(stepRatio - 1.0) > 0.001;
    vec3 gradStep = step * scaleFactor.xyz;

    vec4 acc = vec4(0.0);
    float surfaceDepth = 1.0;
    bool anyPlane = (drawPlaneSide1.x + drawPlaneSide1.y + drawPlaneSide1.z
                   + drawPlaneSide2.x + drawPlaneSide2.y + drawPlaneSide2.z) != 0;

    float t = segment.x + rayJitter() * step;
    for (int guard = 0; guard < 4096; ++guard) {
        if (t > segment.y || acc.a >= OPAQUE_ALPHA)
            break;
        vec3 tc = entry + t * dir;
        if (anyPlane) {
            vec4 plane = planeSample(entry, dir, t - step, t);
            if (plane.a > 0.0)
                acc = composite(acc, plane.rgb, plane.a);
        }
        vec4 voxel = classify(sampleVolume(tc), sampleMarks(tc));
        if (voxel.a > 0.0) {
            float alpha = rescaleOpacity ? correctOpacity(voxel.a, stepRatio) : voxel.a;
            vec3 colour = alpha > SHADE_MIN_ALPHA ? shade(voxel.rgb, tc, gradStep, viewDir) : voxel.rgb;
            acc = composite(acc, colour, alpha);
            if (surfaceDepth == 1.0 && acc.a >= SURFACE_ALPHA)
                surfaceDepth = windowDepth(tc);
        }
        t += step;
    }

    gl_FragColor = vec4(acc.rgb + (1.0 - acc.a) * BACKGROUND, 1.0);
    // Nothing seen: keep the cleared depth (1.0), which fails the depth test and
    // leaves the background for picking.
    gl_FragDepth = surfaceDepth;
}
