// Slice views. One quad per view lies in the view's slice plane; its unit-1
// texture coordinates are the volume point shown at each pixel (0..1 per axis).
// The image is shown through the grey channels of the colour table, with the
// control volume's marks over it and, when asked, the crosshair of the other
// two slice planes.
//
// Plane i of cursorPosition (0 sagittal, 1 coronal, 2 axial) holds constant
// the texture axis that textureToPlane (glslDefs.h) picks for it in this volume.

uniform sampler1D TRANSFERFUNCTION;
uniform sampler3D IMAGE3D;

uniform float stepSize;
uniform float depth_slicing;     // curvilinear cut depth, texture units
uniform vec3 cursorPosition;
uniform int draw3DCrosshair;

// Marks are blended over the image with this weight.
const float MARK_WEIGHT = 0.7;
// Erased voxels and voxels removed by the curvilinear cut are dimmed to this.
const float REMOVED_BRIGHTNESS = 0.35;
// Crosshair lines are this many pixels wide.
const float CROSSHAIR_PIXELS = 1.0;
const vec3 CROSSHAIR_COLOUR = vec3(1.0, 0.85, 0.0);

vec3 classify(float value)
{
    return texture1D(TRANSFERFUNCTION, value).rgb;
}

vec3 applyMarks(vec3 colour, vec2 marks)
{
    int tag = int(marks.x);
    if (tag == TAG001)
        return colour * REMOVED_BRIGHTNESS;
    if (tag >= TAG002 && tag <= TAG006)
        return mix(colour, markColour(tag), MARK_WEIGHT);
    if (cutAway(marks.y, depth_slicing))
        return colour * REMOVED_BRIGHTNESS;
    return colour;
}

// True within CROSSHAIR_PIXELS of either crosshair line through this view.
bool onCrosshair(vec3 tc)
{
    // Slice-plane coordinates of this pixel and their size per screen pixel.
    vec3 planes = planeCoordinates(tc);
    vec3 perPixel = fwidth(planes);
    vec3 distance = abs(planes - cursorPosition);
    // The view's own plane is constant over the quad (zero width), so it never
    // draws; the other two give the two lines.
    bvec3 hit = lessThan(distance, max(perPixel, vec3(1.0e-6)) * (0.5 * CROSSHAIR_PIXELS));
    return (hit.x && perPixel.x > 0.0) || (hit.y && perPixel.y > 0.0) || (hit.z && perPixel.z > 0.0);
}

void main()
{
    vec3 tc = clamp(gl_TexCoord[1].xyz, 0.0, 1.0);
    vec3 colour = applyMarks(classify(texture3D(IMAGE3D, tc).r), sampleMarks(tc));
    if (draw3DCrosshair != 0 && onCrosshair(tc))
        colour = CROSSHAIR_COLOUR;
    gl_FragColor = vec4(colour, 1.0);
}
