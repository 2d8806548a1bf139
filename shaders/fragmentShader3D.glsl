// Ray caster of the 3D view.
//
// The program draws only the back faces of the volume box (or, when the model
// transform mirrors the box, its front faces), with unit-1 texture coordinates
// running 0..1 across it. Each fragment therefore knows one point of its ray on
// the box surface; the ray's entry and exit are found here against the unit
// cube, the ray is cut by the flagged clipping planes, and the volume is sampled
// front to back through the colour table until the ray is nearly opaque.
// Beside the image it reads the gradient volume (normals and a smoothed copy,
// made once on the processor) and the empty-space grid (per block of voxels,
// how far the nearest block lies that can show anything at this threshold).
//
// Spaces: "texture" is 0..1 per axis across the volume; "model" is the box from
// 0 to `extents` (texture = model * scaleFactor). Ray lengths are in model units.
// Plane i of cursorPosition (0 sagittal, 1 coronal, 2 axial) holds constant
// the texture axis that textureToPlane (glslDefs.h) picks for it in this volume.

uniform sampler1D TRANSFERFUNCTION;
uniform sampler3D IMAGE3D;
uniform sampler3D GRADIENT3D;    // rgb: outward normal (model space) times its weight, 0..1 for -1..1; a: smoothed value
uniform sampler3D EMPTYSPACE3D;  // per block of voxels: Chebyshev distance (blocks, /255) to the nearest block that can show something

uniform float stepSize;          // sampling distance asked for by the program, model units
uniform float depth_slicing;     // curvilinear cut: codes below it are removed, texture units
uniform float noise_threshold;   // voxels whose smoothed value lies below this fraction of full scale are not shown
uniform vec3 cursorPosition;     // slice planes, fraction of each plane's axis
uniform vec3 extents;            // box size, model units
uniform vec4 scaleFactor;        // model to texture factors (xyz)
uniform vec3 volumeDim;          // voxels per axis
uniform vec3 gridBlocks;         // empty-space blocks per axis: ceil(volumeDim / EMPTY_SPACE_BLOCK)
uniform ivec3 drawPlaneSide1;
uniform ivec3 drawPlaneSide2;
uniform ivec3 clippingPlaneSide1;
uniform ivec3 clippingPlaneSide2;

// Sampling: never coarser than 1/256 of the longest side, whatever the request,
// so that coarse series are not undersampled into slabs.
const float MAX_SAMPLE_STEP = 1.0 / 256.0;
// Near surfaces (from the first visible sample until the ray has reached
// SURFACE_ALPHA) the step is at most this many voxels of the finest axis.
const float FINE_STEP_VOXELS = 0.5;
// Bisection steps that place a surface between its last empty and first
// visible sample (the hit is then within 1/16 of a step): samples after it
// keep a fixed distance from the surface, so its picture shows no rings.
const int REFINE_STEPS = 4;
// The colour table's opacities are defined for this step; other steps rescale them.
const float REFERENCE_STEP = 1.0 / 256.0;
// Compositing stops once the ray is this opaque.
const float OPAQUE_ALPHA = 0.96;
// Accumulated opacity at which the ray has reached the surface it shows; that
// point's depth is what picking unprojects.
const float SURFACE_ALPHA = 0.2;
// The ray is shaded with the mean normal of the samples in front of this
// accumulated opacity: the surface's own, not that of the layers behind it.
const float SHADING_ALPHA = 0.5;
// The noise cut fades in over this width (fraction of full scale) centred on
// the threshold, so the surface it makes is smooth rather than stepped.
const float NOISE_EDGE = float(NOISE_EDGE_LEVELS) / 255.0;
// A ray leaving an empty block moves this far (model units) past its face, so
// the next lookup falls in the next block.
const float BLOCK_NUDGE = 1.0e-4;
// Upper bound of loop passes per stage of a ray.
const int MAX_SAMPLES = 4096;
// Surfaces one ray may pass through and come out of (thin structures such as
// ears) before it gives up.
const int MAX_SURFACES = 4;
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

// ---- Empty-space skipping ----------------------------------------------------

// How many blocks around the block holding texture point `tc` are empty at
// this frame's noise threshold (Chebyshev distance to the nearest block that
// can show something); 0 inside such a block.
float emptyBlocksAround(vec3 tc)
{
    vec3 block = min(floor(tc * volumeDim / float(EMPTY_SPACE_BLOCK)), gridBlocks - 1.0);
    return floor(texture3D(EMPTYSPACE3D, (block + 0.5) / gridBlocks).r * 255.0 + 0.5);
}

// Distance along `dir` (texture units per model unit) from `tc` to where the
// ray leaves the cube of blocks within `radius` - 1 blocks of the block
// holding `tc` (all of them empty), model units.
float distanceToEmptyExit(vec3 tc, vec3 dir, float radius)
{
    vec3 blockSize = float(EMPTY_SPACE_BLOCK) / volumeDim;  // texture units
    vec3 block = floor(tc / blockSize);
    vec3 low = (block - (radius - 1.0)) * blockSize;
    vec3 high = (block + radius) * blockSize;
    vec3 bound = vec3(dir.x > 0.0 ? high.x : low.x, dir.y > 0.0 ? high.y : low.y, dir.z > 0.0 ? high.z : low.z);
    vec3 t = vec3(abs(dir.x) > 1.0e-8 ? (bound.x - tc.x) / dir.x : NO_HIT,
                  abs(dir.y) > 1.0e-8 ? (bound.y - tc.y) / dir.y : NO_HIT,
                  abs(dir.z) > 1.0e-8 ? (bound.z - tc.z) / dir.z : NO_HIT);
    return max(min(min(t.x, t.y), t.z), 0.0);
}

// ---- Sampling and classification ---------------------------------------------

// Opacity factor of the noise cut for smoothed value `smoothed`: 0 below the
// threshold's soft edge, 1 above it; no cut at a threshold of 0.
float noiseCut(float smoothed)
{
    if (noise_threshold <= 0.0)
        return 1.0;
    return smoothstep(noise_threshold - 0.5 * NOISE_EDGE, noise_threshold + 0.5 * NOISE_EDGE, smoothed);
}

// Colour and opacity (not premultiplied, not yet step-corrected) of one sample.
vec4 classify(float value, float smoothed, vec2 marks)
{
    int tag = int(marks.x);
    if (tag == TAG001)
        return vec4(0.0);
    if (tag >= TAG002 && tag <= TAG006)
        return vec4(markColour(tag), MARK_ALPHA);
    // Curvilinear cut: voxels coded shallower than the chosen depth are gone.
    if (cutAway(marks.y, depth_slicing))
        return vec4(0.0);
    if (value <= 0.0)
        return vec4(0.0);
    vec4 colour = texture1D(TRANSFERFUNCTION, value);
    return vec4(colour.rgb, colour.a * noiseCut(smoothed));
}

// The image value at texture point `tc`, fraction of full scale.
float sampleVolume(vec3 tc)
{
    return texture3D(IMAGE3D, tc).r;
}

// The classified sample at texture point `tc`; `gradient` receives the
// gradient volume's texel there (for shading).
vec4 classifyAt(vec3 tc, out vec4 gradient)
{
    gradient = texture3D(GRADIENT3D, tc);
    return classify(gradient.a, gradient.a, sampleMarks(tc));
}

// ---- Shading -----------------------------------------------------------------

// Headlight Blinn-Phong on a normal of the smoothed image in model space,
// where the view direction is too. `normal`'s length is its weight (0..1:
// how clear a surface the gradient shows). Returns (diffuse factor, specular
// term); regions without a gradient are unlit (1, 0).
vec2 shade(vec3 normal, vec3 viewDir)
{
    float weight = min(length(normal), 1.0);
    if (weight <= 0.02)
        return vec2(1.0, 0.0);
    float ndotl = abs(dot(normal / length(normal), viewDir));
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

// The state of one ray as it marches: position, what it has gathered, and
// where it stands in finding a surface.
struct Ray {
    float t;            // model units from the entry point
    vec4 acc;           // premultiplied colour and opacity gathered so far
    vec3 normal;        // sum of the normals of the samples in front of SHADING_ALPHA, each times its share of acc.a
    float normalShare;  // the sum of those shares
    float surfaceT;     // where acc reached SURFACE_ALPHA, or -1
    float lastEmpty;    // the last position known to show nothing, or -1
};

// Marches `ray` from its position to `stop` (model units), or until it is
// nearly opaque, in up to MAX_SURFACES rounds of three stages, each a loop
// of its own (a software renderer runs every statement of a loop body for
// every sample, so each loop does only its stage's work):
// - findSurface: the cube of empty blocks around an empty block is crossed in
//   one step; within a block, samples are a coarse step apart until one shows
//   something;
// - refine: bisection between the last empty and that first visible sample
//   moves it onto the surface, so samples after it keep a fixed distance from
//   the surface;
// - composite: samples are a fine step apart until the ray has reached
//   SURFACE_ALPHA, a coarse step apart behind it, until one shows nothing
//   (the next round looks for the next surface) or the ray is nearly opaque.
Ray march(Ray ray, vec3 entry, vec3 dir, float stop, float coarseStep, float fineStep)
{
    for (int round = 0; round < MAX_SURFACES; ++round) {
        // findSurface
        for (int guard = 0; guard < MAX_SAMPLES; ++guard) {
            if (ray.t > stop)
                break;
            vec3 tc = entry + ray.t * dir;
            float empty = emptyBlocksAround(tc);
            if (empty > 0.0) {
                ray.lastEmpty = ray.t + distanceToEmptyExit(tc, dir, empty);
                ray.t = ray.lastEmpty + BLOCK_NUDGE;
            } else {
                vec4 gradient;
                if (classifyAt(tc, gradient).a > 0.0)
                    break;
                ray.lastEmpty = ray.t;
                ray.t += coarseStep;
            }
        }
        if (ray.t > stop)
            break;

        // refine
        if (ray.lastEmpty >= 0.0) {
            float low = ray.lastEmpty, high = ray.t;
            for (int k = 0; k < REFINE_STEPS; ++k) {
                float middle = 0.5 * (low + high);
                vec4 gradient;
                if (classifyAt(entry + middle * dir, gradient).a > 0.0) high = middle; else low = middle;
            }
            ray.t = high;
            ray.lastEmpty = -1.0;
        }

        // composite
        for (int guard = 0; guard < MAX_SAMPLES; ++guard) {
            if (ray.t > stop || ray.acc.a >= OPAQUE_ALPHA)
                break;
            vec4 gradient;
            vec4 voxel = classifyAt(entry + ray.t * dir, gradient);
            if (voxel.a <= 0.0) {
                ray.lastEmpty = ray.t;
                ray.t += coarseStep;
                break;
            }
            // This sample stands for the stretch up to the next one.
            float step = ray.surfaceT < 0.0 ? fineStep : coarseStep;
            float share = (1.0 - ray.acc.a) * correctOpacity(voxel.a, step / REFERENCE_STEP);
            ray.acc += vec4(share * voxel.rgb, share);
            if (ray.acc.a - share < SHADING_ALPHA) {
                ray.normal += share * (gradient.rgb * 2.0 - 1.0);
                ray.normalShare += share;
            }
            if (ray.surfaceT < 0.0 && ray.acc.a >= SURFACE_ALPHA)
                ray.surfaceT = ray.t;
            ray.t += step;
        }
        if (ray.acc.a >= OPAQUE_ALPHA)
            break;
    }
    return ray;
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

    // Steps, model units: the coarse one never misses a feature the smoothed
    // noise cut keeps; the fine one is at most half a voxel of the finest axis.
    vec3 voxelSize = extents / volumeDim;
    float coarseStep = min(stepSize, MAX_SAMPLE_STEP);
    float fineStep = min(coarseStep, FINE_STEP_VOXELS * min(voxelSize.x, min(voxelSize.y, voxelSize.z)));

    // Drawn slice planes split the ray into up to four stretches, marched in
    // turn, with the plane composited between them. (Keeping plane code out of
    // the sampling loop matters: a software renderer runs every branch of a
    // loop body for every sample, taken or not.)
    vec3 crossings = planeCrossings(entry, dir, segment);
    vec3 order = sortAscending(crossings);
    ivec3 planeOf = planeIndices(crossings, order);

    Ray ray = Ray(segment.x, vec4(0.0), vec3(0.0), 0.0, -1.0, -1.0);
    for (int stretch = 0; stretch < 4; ++stretch) {
        float stop = stretch == 0 ? order.x : (stretch == 1 ? order.y : (stretch == 2 ? order.z : NO_HIT));
        stop = min(stop, segment.y);
        ray = march(ray, entry, dir, stop, coarseStep, fineStep);
        if (stretch == 3 || stop >= segment.y || ray.acc.a >= OPAQUE_ALPHA)
            break;
        int plane = stretch == 0 ? planeOf.x : (stretch == 1 ? planeOf.y : planeOf.z);
        vec4 planeColour = planeSample(entry + stop * dir, plane);
        ray.acc = composite(ray.acc, planeColour.rgb, planeColour.a);
        // The plane lies between samples: the next visible one is a surface
        // of its own, not a continuation.
        ray.lastEmpty = -1.0;
    }

    // Shading: once per ray, on the opacity-weighted mean normal of the
    // surface it shows (the specular highlight weighted by its opacity).
    if (ray.normalShare > 0.0) {
        vec2 light = shade(ray.normal / ray.normalShare, viewDir);
        ray.acc.rgb = ray.acc.rgb * light.x + vec3(light.y * ray.acc.a);
    }
    float surfaceDepth = ray.surfaceT >= 0.0 ? windowDepth(entry + ray.surfaceT * dir) : 1.0;
    gl_FragColor = vec4(ray.acc.rgb + (1.0 - ray.acc.a) * BACKGROUND, 1.0);
    // Nothing seen: the cleared depth (1.0), so picking finds background there;
    // any faint haze still shows, as the depth test passes on equal depths.
    gl_FragDepth = surfaceDepth;
}
