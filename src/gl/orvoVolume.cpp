/*
 * Turns an image record into box geometry and three 3D textures: image, gradient and block
 * distances. Construction does the CPU work and tries the upload; if no context can be made
 * current, LoadImageVolume can be called again later and sends the image and the stored gradient.
 * The empty-space grid takes two steps: updateEmptySpaceGrid rebuilds it in memory and marks the
 * distances stale, then updateSkipDistances derives and uploads them.
 */
#include "orvoVolume.h"

#include "orvoGL.h"

namespace {

// Parameters of a 3D texture read with (`filter`) GL_LINEAR or GL_NEAREST,
// clamped at its faces; the texture must be bound.
void setVolumeParameters(GLint filter)
{
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

}  // namespace

Volume::Volume(DCMDataType* data, GLuint volumeTextureID) : data(data), volumeTextureID(volumeTextureID)
{
    LoadImageVolumeDetails();
    // Must come before LoadImageVolume, which ends by uploading these texels and skips them while
    // they are empty.
    buildGradientVolume(*data, &gradient);
    LoadImageVolume();
}

// Deletes no textures: the canvas that generated the names deletes them.
Volume::~Volume() {}

void Volume::setTextureID(GLuint id)
{
    volumeTextureID = id;
}

void Volume::setRayTextureIDs(GLuint gradientID, GLuint gridID)
{
    gradientTextureID = gradientID;
    gridTextureID = gridID;
}

const UINT32* Volume::getGridBlocks() const
{
    return grid.blocks;
}

void Volume::updateEmptySpaceGrid(const UINT8* controlVolume, float depthSlicing)
{
    buildEmptySpaceGrid(gradient, controlVolume, depthSlicing, &grid);
    distancesStale = true;
}

void Volume::updateSkipDistances(float noiseThreshold)
{
    // Thresholds that give the same level share one upload.
    const uint8_t level = visibleLevel(noiseThreshold);
    if (!distancesStale && level == distancesLevel)
        return;
    // Returns before the stale flag is cleared, so the upload stays due until a grid and a texture
    // name exist.
    if (grid.maxima.empty() || gridTextureID == 0)
        return;
    distancesStale = false;
    distancesLevel = level;
    const std::vector<uint8_t> distances = emptySpaceDistances(grid, level);
    glActiveTexture(GL_TEXTURE0 + EMPTYSPACE3D);
    glBindTexture(GL_TEXTURE_3D, gridTextureID);
    // One value per block, never blended with its neighbours.
    setVolumeParameters(GL_NEAREST);
    // Rows are one byte per block: at the default alignment of 4, a row of 5 blocks would be read
    // as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_LUMINANCE8, grid.blocks[0], grid.blocks[1], grid.blocks[2], 0, GL_LUMINANCE,
                 GL_UNSIGNED_BYTE, distances.data());
    orvoGL::reportError("Volume::updateEmptySpaceGrid() glTexImage3D: ");
    glActiveTexture(GL_TEXTURE0);
}

void Volume::loadGradientVolume()
{
    if (gradient.texels.empty() || gradientTextureID == 0)
        return;
    glActiveTexture(GL_TEXTURE0 + GRADIENT3D);
    glBindTexture(GL_TEXTURE_3D, gradientTextureID);
    setVolumeParameters(GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, gradient.dim[0], gradient.dim[1], gradient.dim[2], 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, gradient.texels.data());
    orvoGL::reportError("Volume::loadGradientVolume() glTexImage3D: ");
    glActiveTexture(GL_TEXTURE1);
}

int Volume::LoadImageVolume()
{
    if (!orvoGL::makeCurrent())
        return 1;
    // False for a name generated but never bound, so a first load deletes nothing. On a reload the
    // old storage is freed, and the bind below creates the texture again under the same name.
    if (glIsTexture(volumeTextureID)) {
        glDeleteTextures(1, &volumeTextureID);
        orvoGL::reportError("Volume::LoadImageVolume() glDeleteTextures: ");
    }
    glEnable(GL_TEXTURE_3D);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, volumeTextureID);
    orvoGL::reportError("Volume::LoadImageVolume() glBindTexture: ");

    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // A record of zero size (an unusable series) or without voxels has nothing to send.
    const GLsizei w = static_cast<GLsizei>(data->dim[0]);
    const GLsizei h = static_cast<GLsizei>(data->dim[1]);
    const GLsizei d = static_cast<GLsizei>(data->dim[2]);
    if (w == 0 || h == 0 || d == 0 || data->rawData == nullptr)
        return 1;
    // The cast makes the product size_t: 2048 x 2048 x 512 is 2147483648, one more than a 32-bit
    // int holds.
    const size_t voxels = static_cast<size_t>(w) * h * d;

    // Rows of odd length are not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    switch (data->dtype) {
    case DATRAW_UCHAR:
        // A buffer shorter than the dimensions claim would be read past its end, so the image is
        // skipped; the gradient is still sent.
        if (data->buffer_length < voxels)
            break;
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, w, h, d, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, data->rawData);
        break;
    case DATRAW_USHORT:
        if (data->buffer_length < voxels * 2)
            break;
        glTexImage3D(GL_TEXTURE_3D, 0, GL_LUMINANCE16, w, h, d, 0, GL_LUMINANCE, GL_UNSIGNED_SHORT, data->rawData);
        orvoGL::reportError("glTexImage3D: ");
        break;
    default:
        break;
    }
    loadGradientVolume();
    return 1;
}

// Two passes, as the longest side must be known before dividing. Sizes 512, 512, 100 at spacings
// 0.5, 0.5, 2 give 256, 256, 200 mm: extents 1, 1, 0.78125, scale factors 1, 1, 1.28 and centre
// 0.5, 0.5, 0.390625.
int Volume::LoadImageVolumeDetails()
{
    float volSizes[3];
    float maxVolSize = 0.f;
    for (int i = 0; i < 3; ++i) {
        volSizes[i] = static_cast<float>(data->dim[i]) * data->space[i];  // mm
        if (volSizes[i] > maxVolSize)
            maxVolSize = volSizes[i];
    }
    for (int i = 0; i < 3; ++i) {
        // A zero-sized axis (empty record) keeps extents and factors at 0
        // rather than dividing by zero.
        data->extents[i] = maxVolSize > 0.f ? volSizes[i] / maxVolSize : 0.f;
        data->scaleFactors[i] = volSizes[i] > 0.f ? maxVolSize / volSizes[i] : 0.f;
        data->center[i] = data->extents[i] / 2.f;
    }
    data->extents[3] = 0.f;
    // The 3D view sends scaleFactors as a four-component uniform, so the fourth value must be set
    // too.
    data->scaleFactors[3] = 0.f;
    return 1;
}
