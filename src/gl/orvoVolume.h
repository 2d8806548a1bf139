// The image volume as a 3D texture on unit 1, the textures the ray caster
// derives from it (the gradient volume on unit GRADIENT3D, the empty-space
// grid on unit EMPTYSPACE3D), and the box geometry derived from the record
// (extents, scale factors, centre) that every view draws with.
#ifndef ORVO_VOLUME_H
#define ORVO_VOLUME_H

#include <GL/glew.h>

#include "orvoData.h"
#include "orvoRayVolumes.h"

class Volume {
public:
    // Writes the record's extents, scaleFactors and center, computes the
    // gradient volume, then uploads the image and it.
    Volume(DCMDataType* data, GLuint volumeTextureID);
    ~Volume();

    // (Re)uploads the image texture from the record's voxels, and the gradient
    // volume; returns 1. Skipped while no usable GL context can be made
    // current (orvoGL::makeCurrent).
    int LoadImageVolume();
    // The texture name, when the creator could only make one after construction
    // (GL contexts can be made current only once a canvas is on screen).
    void setTextureID(GLuint id);
    // Texture names of the gradient volume and the empty-space grid.
    void setRayTextureIDs(GLuint gradient, GLuint grid);

    // Rebuilds the empty-space grid for the marks of `controlVolume` (4 bytes
    // a voxel, may be null) and the cut depth (0..1). The context must be current.
    void updateEmptySpaceGrid(const UINT8* controlVolume, float depthSlicing);
    // Uploads, to unit EMPTYSPACE3D, each block's distance to the nearest
    // block that can show something at `noiseThreshold` (fraction of full
    // scale), when the grid or the level changed since the last upload. The
    // context must be current.
    void updateSkipDistances(float noiseThreshold);
    // Blocks per axis of the grid last built (0 before the first).
    const UINT32* getGridBlocks() const;

private:
    // extents[i] = dim[i]*space[i] / the largest such product (model units, the
    // longest side is 1); scaleFactors the reciprocals; center = extents / 2.
    int LoadImageVolumeDetails();
    void loadGradientVolume();

    DCMDataType* data;
    GLuint volumeTextureID;
    GLuint gradientTextureID = 0;
    GLuint gridTextureID = 0;
    GradientVolume gradient;
    EmptySpaceGrid grid;
    bool distancesStale = true;  // the grid changed since the distances went up
    uint8_t distancesLevel = 0;  // the visible level they were made for
};

#endif
