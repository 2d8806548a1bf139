// Surface from painted samples and curvilinear slicing.
//
// Until the reformatting tools are built, these operations change nothing and
// report that no surface exists; the depth setter the view set-up needs works.
#include "orvoInteractions.h"

bool Interactions::MakeMeshFromPaintedSamples(DataType, size_t, size_t, unsigned char*)
{
    return false;
}

void Interactions::MakeMeshFromPaintedSamples8(unsigned char*) {}

void Interactions::MakeMeshFromPaintedSamples16(unsigned char*) {}

void Interactions::MakeMeshFromPaintedSamples32(unsigned char*) {}

void Interactions::buildInterMesh() {}

void Interactions::smoothMesh(unsigned char, unsigned char*) {}

void Interactions::estimateNormal() {}

void Interactions::RemoveAllFaceGeomPtr() {}

void Interactions::displaceVertices(float) {}

void Interactions::newell_plane(int, float**, float* nx, float* ny, float* nz, float* d, float*)
{
    *nx = *ny = *nz = *d = 0.f;
}

void Interactions::getNormal(float[3][3], float* nx, float* ny, float* nz)
{
    *nx = *ny = *nz = 0.f;
}

void Interactions::ProcessCropping() {}

bool Interactions::CurvilinearSlicing(DataType)
{
    return false;
}

void Interactions::voxelizeInterMesh(bool, float) {}

bool Interactions::voxelize_triangle(FaceID, Point3D*, Point3D*, Point3D*, float)
{
    return false;
}

float Interactions::dist_pt_line(float, float, float, float, float, float, float, float, float)
{
    return 0.f;
}

void Interactions::setDepthOfSlicing(float depth)
{
    floatParams.depth_slicing = depth * MAX_DEPTH;
    RefreshCanvas(VOLUME3D);
}

void Interactions::ClearInteractionPaintingBuffer(DCMDataType*) {}

// The stubs never create a mesh.
void Interactions::releaseMesh()
{
    mesh = nullptr;
}
