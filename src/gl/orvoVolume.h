// The image volume as a 3D texture on unit 1, and the box geometry derived from
// the record (extents, scale factors, centre) that every view draws with.
#ifndef ORVO_VOLUME_H
#define ORVO_VOLUME_H

#include <GL/glew.h>

#include "orvoData.h"

class Volume {
public:
    // Writes the record's extents, scaleFactors and center, then uploads the image.
    Volume(DCMDataType* data, GLuint volumeTextureID);
    ~Volume();

    // (Re)uploads the image texture from the record's voxels; returns 1.
    // Skipped while no usable GL context can be made current (orvoGL::makeCurrent).
    int LoadImageVolume();
    // The texture name, when the creator could only make one after construction
    // (GL contexts can be made current only once a canvas is on screen).
    void setTextureID(GLuint id);

private:
    // extents[i] = dim[i]*space[i] / the largest such product (model units, the
    // longest side is 1); scaleFactors the reciprocals; center = extents / 2.
    int LoadImageVolumeDetails();

    DCMDataType* data;
    GLuint volumeTextureID;
};

#endif
