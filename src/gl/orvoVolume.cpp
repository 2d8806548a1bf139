#include "orvoVolume.h"

#include "orvoGL.h"

Volume::Volume(DCMDataType* data, GLuint volumeTextureID) : data(data), volumeTextureID(volumeTextureID)
{
    LoadImageVolumeDetails();
    LoadImageVolume();
}

Volume::~Volume() {}

void Volume::setTextureID(GLuint id)
{
    volumeTextureID = id;
}

int Volume::LoadImageVolume()
{
    if (!orvoGL::makeCurrent())
        return 1;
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
    const size_t voxels = static_cast<size_t>(w) * h * d;

    // Rows of odd length are not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    switch (data->dtype) {
    case DATRAW_UCHAR:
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
    return 1;
}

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
    data->scaleFactors[3] = 0.f;
    return 1;
}
