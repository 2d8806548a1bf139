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
// Plane i of cursorPosition (0 sagittal, 1 coronal, 2 axial) holds constant
// the texture axis that textureToPlane (glslDefs.h) picks for it in this volume.

uniform sampler1D TRANSFERFUNCTION;
uniform sampler3D IMAGE3D;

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
// Empty space (fully transparent samples) is crossed this many steps at a time.
const float SKIP_STEPS = 3.0;
// Upper bound of samples per ray (the longest diagonal at the finest step needs fewer).
const int MAX_SAMPLES = 4096;
// Central differences below this (in full-scale units) give no usable normal.
const float MIN_GRADIENT = 0.004;
// Central differences reach this many sample steps either side: wide enough to
// smooth single-voxel noise, narrow enough to keep thin edges.
const float GRADIENT_STEPS = 2.0;
// Headlight: ambient, diffuse and specular weights; the specular exponent (24)
// is built from squarings in shade().
const float AMBIENT = 0.45;
const float DIFFUSE = 0.60;
const float SPECULAR = 0.25;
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

// Narrows the ray segment [tNear, tFar] (model units from `entry`) to the side of
// each flagged clipping plane that stays: Side1 keeps the part at or below the
// plane's cursor position, Side2 the part at or above it.
vec2 clipSegment(vec3 entry, vec3 dir, vec2 segment)
{
    vec3 p0 = planeCoordinates(entry);
    vec3 d = planeCoordinates(dir);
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

// Colour and opacity (not premultiplied, not yet step-corrected) of one sample.
vec4 classify(float value, vec2 marks)
{
    int tag = int(marks.x);
    if (tag == TAG001)
        return vec4(0.0);
    if (tag >= TAG002 && tag <= TAG006)
        return vec4(markColour(tag), MARK_ALPHA);
    // Curvilinear cut: voxels coded shallower than the chosen depth are gone.
    if (cutAway(marks.y, depth_slicing))
        return vec4(0.0);
    if (value < noise_threshold || value <= 0.0)
        return vec4(0.0);
    return texture1D(TRANSFERFUNCTION, value);
}

// ---- Shading -----------------------------------------------------------------

// Headlight Blinn-Phong on the image gradient (central differences
// GRADIENT_STEPS sample steps either side). Returns (diffuse factor, specular
// term); flat regions give (1, 0).
vec2 shade(vec3 tc, vec3 gradStep, vec3 viewDir)
{
    vec3 g;
    g.x = sampleVolume(tc + vec3(gradStep.x, 0.0, 0.0)) - sampleVolume(tc - vec3(gradStep.x, 0.0, 0.0));
    g.y = sampleVolume(tc + vec3(0.0, gradStep.y, 0.0)) - sampleVolume(tc - vec3(0.0, gradStep.y, 0.0));
    g.z = sampleVolume(tc + vec3(0.0, 0.0, gradStep.z)) - sampleVolume(tc - vec3(0.0, 0.0, gradStep.z));
    float magnitude = length(g);
    if (magnitude < MIN_GRADIENT)
        return vec2(1.0, 0.0);
    // Texture-space gradient to model space, then the outward normal.
    vec3 n = -normalize(g * scaleFactor.xyz);
    float ndotl = abs(dot(n, viewDir));
    float weight = clamp((magnitude - MIN_GRADIENT) / MIN_GRADIENT, 0.0, 1.0);
    float spec2 = ndotl * ndotl;
    float spec8 = spec2 * spec2 * spec2 * spec2;
    return mix(vec2(1.0, 0.0), vec2(AMBIENT + DIFFUSE * ndotl, SPECULAR * spec8 * spec8 * spec8), weight);
}

// ---- Compositing -------------------------------------------------------------

// Front-to-back "over": `acc` is premultiplied.
vec4 composite(vec4 acc, vec3 colour, float alpha)
{
    float w = (1.0 - acc.a) * alpha;
    return vec4(acc.rgb + w * colour, acc.a + w);
}

// Opacity of a sample for this frame's step length (transparent stays transparent).
float correctOpacity(float alpha, float stepRatio)
{
    return 1.0 - pow(max(1.0 - alpha, 0.001), stepRatio);
}

// Distance along the ray (model units from `entry`) at which it crosses each
// drawn slice plane, in cursorPosition's order; NO_HIT for planes not drawn,
// parallel to the ray, or crossed outside `segment`.
vec3 planeCrossings(vec3 entry, vec3 dir, vec2 segment)
{
    vec3 p0 = planeCoordinates(entry);
    vec3 d = planeCoordinates(dir);
    ivec3 drawn = drawPlaneSide1 + drawPlaneSide2;
    vec3 t = vec3(NO_HIT);
    if (drawn.x != 0 && abs(d.x) > 1.0e-8) t.x = (cursorPosition.x - p0.x) / d.x;
    if (drawn.y != 0 && abs(d.y) > 1.0e-8) t.y = (cursorPosition.y - p0.y) / d.y;
    if (drawn.z != 0 && abs(d.z) > 1.0e-8) t.z = (cursorPosition.z - p0.z) / d.z;
    bvec3 outside = bvec3(t.x < segment.x || t.x > segment.y, t.y < segment.x || t.y > segment.y,
                          t.z < segment.x || t.z > segment.y);
    return vec3(outside.x ? NO_HIT : t.x, outside.y ? NO_HIT : t.y, outside.z ? NO_HIT : t.z);
}

// The three values in ascending order.
vec3 sortAscending(vec3 v)
{
    float low = min(v.x, min(v.y, v.z));
    float high = max(v.x, max(v.y, v.z));
    float middle = max(min(v.x, v.y), min(max(v.x, v.y), v.z));
    return vec3(low, middle, high);
}

// Which plane (0..2) each entry of the sorted crossings came from.
ivec3 planeIndices(vec3 crossings, vec3 order)
{
    int first = order.x == crossings.x ? 0 : (order.x == crossings.y ? 1 : 2);
    int last = order.z == crossings.z ? 2 : (order.z == crossings.y ? 1 : 0);
    if (last == first)
        last = first == 2 ? 1 : 2;
    return ivec3(first, 3 - first - last, last);
}

// The slice image where the ray crosses plane `index` (0 sagittal, 1 coronal,
// 2 axial) at texture point `tc`: grey from the colour table, tinted per plane.
vec4 planeSample(vec3 tc, int index)
{
    vec3 tint = index == 0 ? vec3(1.0, 0.3, 0.3) : (index == 1 ? vec3(0.3, 1.0, 0.3) : vec3(0.3, 0.5, 1.0));
    vec3 grey = texture1D(TRANSFERFUNCTION, sampleVolume(clamp(tc, 0.0, 1.0))).rgb;
    return vec4(mix(grey, tint, PLANE_TINT), PLANE_ALPHA);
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
    vec3 gradStep = GRADIENT_STEPS * step * scaleFactor.xyz;  // texture units per axis

    // Drawn slice planes split the ray into up to four stretches, sampled in
    // turn, with the plane composited between them. (Keeping plane code out of
    // the sampling loop matters: a software renderer runs every branch of a
    // loop body for every sample, taken or not.)
    vec3 crossings = planeCrossings(entry, dir, segment);
    vec3 order = sortAscending(crossings);
    ivec3 planeOf = planeIndices(crossings, order);

    vec4 acc = vec4(0.0);
    float surfaceT = -1.0;
    bool skipped = false;   // the last advance was a skip over empty space
    int fineSamples = 0;    // samples to take one step at a time before skipping again
    float t = segment.x + rayJitter() * step;
    for (int stretch = 0; stretch < 4; ++stretch) {
        float stop = stretch == 0 ? order.x : (stretch == 1 ? order.y : (stretch == 2 ? order.z : NO_HIT));
        stop = min(stop, segment.y);

        // Sampling loop: classify and composite front to back until opaque. The
        // point where the ray turns SURFACE_ALPHA opaque is kept for shading and depth.
        // Empty space is crossed SKIP_STEPS samples at a time; the first
        // non-empty sample after a skip sends the ray back to resample the
        // skipped stretch finely, so only features thinner than a skip go unseen.
        for (int guard = 0; guard < MAX_SAMPLES; ++guard) {
            if (t > stop || acc.a >= OPAQUE_ALPHA)
                break;
            vec3 tc = entry + t * dir;
            vec4 voxel = classify(sampleVolume(tc), sampleMarks(tc));
            if (voxel.a <= 0.0 && fineSamples <= 0) {
                t += SKIP_STEPS * step;
                skipped = true;
            } else if (skipped) {
                t -= (SKIP_STEPS - 1.0) * step;
                skipped = false;
                fineSamples = int(SKIP_STEPS);
            } else {
                acc = composite(acc, voxel.rgb, correctOpacity(voxel.a, stepRatio));
                if (surfaceT < 0.0 && acc.a >= SURFACE_ALPHA)
                    surfaceT = t;
                t += step;
                --fineSamples;
            }
        }

        if (stretch == 3 || stop >= segment.y || acc.a >= OPAQUE_ALPHA)
            break;
        int plane = stretch == 0 ? planeOf.x : (stretch == 1 ? planeOf.y : planeOf.z);
        vec4 planeColour = planeSample(entry + stop * dir, plane);
        acc = composite(acc, planeColour.rgb, planeColour.a);
    }

    // Shading: lit once per ray, at the surface it shows (a per-sample gradient
    // costs six fetches a sample, which a software renderer cannot afford); the
    // specular highlight is weighted by the ray's opacity.
    float surfaceDepth = 1.0;
    if (surfaceT >= 0.0) {
        vec3 surface = entry + surfaceT * dir;
        vec2 light = shade(surface, gradStep, viewDir);
        acc.rgb = acc.rgb * light.x + vec3(light.y * acc.a);
        surfaceDepth = windowDepth(surface);
    }

    gl_FragColor = vec4(acc.rgb + (1.0 - acc.a) * BACKGROUND, 1.0);
    // Nothing seen: the cleared depth (1.0), so picking finds background there;
    // any faint haze still shows, as the depth test passes on equal depths.
    gl_FragDepth = surfaceDepth;
}
