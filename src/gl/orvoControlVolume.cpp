#include "orvoControlVolume.h"

#include "glslDefs.h"
#include "orvoGL.h"
#include "orvoMarks.h"

namespace {

// Brush edge length the painted surface always uses, mm.
const UINT8 SURFACE_BRUSH_SIZE = 3;

// Voxels the array really holds: dim product, bounded by what the record's
// image buffer says, so a record whose fields disagree is never overrun.
UINT32 voxelCountOf(const DCMDataType* data)
{
    switch (data->dtype) {
    case DATRAW_UCHAR:
        return data->buffer_length;
    case DATRAW_USHORT:
        return data->buffer_length / 2;
    default:
        return static_cast<UINT32>(static_cast<size_t>(data->dim[0]) * data->dim[1] * data->dim[2]);
    }
}

}  // namespace

ControlVolume::ControlVolume(DCMDataType* data, GLuint controlVolumeTextureID)
    : data(data), controlVolumeTextureID(controlVolumeTextureID), buffer_size(voxelCountOf(data))
{
    LoadControlVolume();
}

ControlVolume::~ControlVolume()
{
    POI.clear();
    POR.clear();
    LINE.clear();
}

void ControlVolume::setTag(UINT32 width, UINT32 height, UINT32 depth, UINT32 channel, UINT8 tag)
{
    if (tag == TAG002)
        brushSize = SURFACE_BRUSH_SIZE;
    stampBrush(data->controlVolume, buffer_size, data->dim, data->space, brushSize, width, height, depth,
               channel, tag);
}

void ControlVolume::setTag(Point3D point3D, UINT32 channel, UINT8 tag)
{
    UINT32 voxel[3];
    mapPositionToVoxel(point3D, data->dim, voxel);
    setTag(voxel[0], voxel[1], voxel[2], channel, tag);
}

void ControlVolume::clearControlVolume(UINT8 channel, UINT8 tag)
{
    clearChannel(channel, tag);
    LoadControlVolume();
}

void ControlVolume::clearChannel(UINT8 channel, UINT8 tag)
{
    clearControlVolumeChannel(data->controlVolume, buffer_size, channel, tag);
}

void ControlVolume::replaceTag(UINT8 channel, UINT8 src, UINT8 dst)
{
    replaceControlVolumeTag(data->controlVolume, buffer_size, channel, src, dst);
}

void ControlVolume::setBrushSize(UINT8 size)
{
    brushSize = size;
    drawMeasurementTags();
}

void ControlVolume::setTextureID(GLuint id)
{
    controlVolumeTextureID = id;
}

UINT8 ControlVolume::getBrushSize()
{
    return brushSize;
}

bool ControlVolume::LoadControlVolume()
{
    ++uploadCount;
    if (!orvoGL::makeCurrent())
        return true;
    // Marks are codes, never to be blended between voxels.
    orvoGL::bindVolume(GL_TEXTURE2, controlVolumeTextureID, GL_NEAREST, "ControlVolume::LoadControlVolume() ");

    const size_t voxels = static_cast<size_t>(data->dim[0]) * data->dim[1] * data->dim[2];
    if (voxels == 0 || data->controlVolume == nullptr || voxels > buffer_size)
        return true;
    const GLsizei width = static_cast<GLsizei>(data->dim[0]);
    const GLsizei height = static_cast<GLsizei>(data->dim[1]);
    const GLsizei depth = static_cast<GLsizei>(data->dim[2]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The eraser uploads on every drag event: when the texture already holds
    // an RGBA8 image of this size, its texels are replaced in place, which
    // costs a fraction of re-creating its storage. A new texture name, a new
    // size or another format goes through glTexImage3D. The size and format
    // are asked of GL rather than remembered, since the texture name is the
    // 3D canvas's and is deleted and made again with it.
    GLint level0[4] = {0, 0, 0, 0};
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &level0[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_HEIGHT, &level0[1]);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &level0[2]);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &level0[3]);
    if (level0[0] == width && level0[1] == height && level0[2] == depth && level0[3] == GL_RGBA8) {
        glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, width, height, depth, GL_RGBA, GL_UNSIGNED_BYTE,
                        data->controlVolume);
        orvoGL::reportError("ControlVolume::LoadControlVolume() glTexSubImage3D: ");
        return true;
    }
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, width, height, depth, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data->controlVolume);
    orvoGL::reportError("ControlVolume::LoadControlVolume() glTexImage3D: ");
    return true;
}
