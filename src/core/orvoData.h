// The volume record shared by every part of the program, and the voxel/point record.
#ifndef ORVO_DATA_H
#define ORVO_DATA_H

#include <string>

#include "orvoDefs.h"

// One imported (or opened) volume. Owned by the Import that filled it, or by the
// main window for a data set opened without an importer; everyone else holds a
// plain pointer. Numeric fields start at 0 and both buffers null, so a failed
// read leaves a record of zero size.
typedef struct _DCMDataStruct {
    UINT32 dim[3] = {0, 0, 0};          // voxels along x (fastest), y, z
    float space[3] = {0, 0, 0};         // voxel spacing, mm
    FLOAT32 location = 0;               // Slice Location of the first file, mm
    FLOAT32 intercept = 0;              // modality rescale
    FLOAT32 slope = 0;
    float extents[4] = {0, 0, 0, 0};    // dim*space over the largest such product; [3] = 0
    float scaleFactors[4] = {0, 0, 0, 0};  // reciprocals of extents; [3] = 0
    float center[3] = {0, 0, 0};        // extents / 2
    float image_position[3] = {0, 0, 0};   // origin of the first file, patient mm
    float orientation[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // rows: row dir, column dir, normal
    UINT16 bits_allocated = 0;
    UINT16 bits_stored = 0;
    UINT16 highbit = 0;
    UINT16 pf = 0;                      // Pixel Representation: 0 unsigned, 1 signed
    UINT16 nfiles = 0;                  // files the series was read from
    UINT32 buffer_length = 0;           // bytes in rawData
    char* rawData = nullptr;            // voxel (x,y,z) at x + dim[0]*(y + dim[1]*z)
    UINT8* controlVolume = nullptr;     // 4 channel bytes per voxel, same voxel order
    DataType dtype = DATRAW_UCHAR;
    std::string patient;
    std::string series_UID;
    std::string series_description;
} DCMDataType;

// A voxel with a position and a normal; carries measurement points and mesh vertices.
typedef struct _Point3D {
    UINT16 x = 0, y = 0, z = 0;         // voxel indices
    float vx = 0, vy = 0, vz = 0;       // position, normalised volume (texture) coordinates
    float nx = 0, ny = 0, nz = 0;       // normal
    UINT8 flag = 0;
} Point3D;

// A point with only its position set (the rest as a fresh Point3D has it).
inline Point3D point3DAt(float vx, float vy, float vz)
{
    Point3D point;
    point.vx = vx;
    point.vy = vy;
    point.vz = vz;
    return point;
}

#endif
