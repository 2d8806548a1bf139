// NIfTI-1 and NIfTI-2 volumes (.nii, .nii.gz), read through the NIfTI
// reference library into the record of a DICOM import.
//
// The voxels are laid out as an unturned DICOM series would be (the in-plane
// axes along x and y, the slices along z in increasing position) and then go
// through the DICOM import's own reorientation, so that both end alike.
#include "orvoImport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include <nifti2_io.h>

namespace {

struct NiftiFree {
    void operator()(nifti_image* image) const { nifti_image_free(image); }
};
using NiftiImage = std::unique_ptr<nifti_image, NiftiFree>;

// The value of voxel `index` of the file's data as a double; false for a
// storage type the import does not take.
bool storedValue(const nifti_image* image, size_t index, double* out)
{
    const char* p = static_cast<const char*>(image->data) + index * size_t(image->nbyper);
    auto load = [p](auto v) {
        std::memcpy(&v, p, sizeof v);
        return static_cast<double>(v);
    };
    switch (image->datatype) {
    case DT_UINT8: *out = load(uint8_t()); return true;
    case DT_INT8: *out = load(int8_t()); return true;
    case DT_UINT16: *out = load(uint16_t()); return true;
    case DT_INT16: *out = load(int16_t()); return true;
    case DT_UINT32: *out = load(uint32_t()); return true;
    case DT_INT32: *out = load(int32_t()); return true;
    case DT_FLOAT32: *out = load(float()); return true;
    case DT_FLOAT64: *out = load(double()); return true;
    default: return false;
    }
}

// Bits needed for `top` (at least 1).
UINT16 bitsFor(double top)
{
    UINT16 bits = 1;
    while (bits < 32 && std::ldexp(1.0, bits) <= top)
        ++bits;
    return bits;
}

// Index (0, 1, 2) of the largest component in magnitude.
int dominantAxis(const double v[3])
{
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(v[i]) > std::fabs(v[best]))
            best = i;
    return best;
}

}  // namespace

Import* Import::ImportNIfTI(const std::string& path, std::string* reason)
{
    std::unique_ptr<Import> import(new Import());
    if (!import->ReadNIfTI(path, reason))
        return nullptr;
    import->ReorientImageVolume(&import->dcmData);
    return import.release();
}

bool Import::ReadNIfTI(const std::string& path, std::string* reason)
{
    DCMDataType* data = &dcmData;
    auto refuse = [&](const std::string& why) {
        if (reason)
            *reason = why;
        std::cerr << "Import::ReadNIfTI() " << path << ": " << why << std::endl;
        return false;
    };
    nifti_set_debug_level(0);
    // The header first: its sizes are checked before any voxel is read.
    NiftiImage header(nifti_image_read(path.c_str(), 0));
    if (!header)
        return refuse("it is not a readable NIfTI file");
    const int64_t nx = header->nx, ny = header->ny, nz = header->nz;
    if (header->dim[0] < 3 || nx < 2 || ny < 2 || nz < 2)
        return refuse("it holds no 3D volume");
    if (header->dim[0] > 3) {
        int64_t volumes = 1;
        for (int d = 4; d <= header->dim[0] && d < 8; ++d)
            volumes *= std::max<int64_t>(1, header->dim[d]);
        if (volumes > 1)
            std::cerr << "Import::ReadNIfTI() " << path << " holds " << volumes
                      << " volumes; the first is imported" << std::endl;
    }
    const uint64_t voxels = uint64_t(nx) * uint64_t(ny) * uint64_t(nz);
    if (nx > 65535 || ny > 65535 || nz > 65535 || voxels * 4 > std::numeric_limits<UINT32>::max())
        return refuse("the volume would need more than 4 GiB");
    switch (header->datatype) {
    case DT_UINT8: case DT_INT8: case DT_UINT16: case DT_INT16: case DT_UINT32: case DT_INT32:
    case DT_FLOAT32: case DT_FLOAT64:
        break;
    default:
        return refuse(std::string("its voxels are of a kind this program does not read (") +
                      nifti_datatype_string(header->datatype) + ")");
    }

    // The voxels of the first volume only.
    NiftiImage image(std::move(header));
    const int64_t firstVolume[8] = {0, -1, -1, -1, 0, 0, 0, 0};
    void* block = nullptr;
    if (nifti_read_collapsed_image(image.get(), firstVolume, &block) < 0 || block == nullptr) {
        std::free(block);
        return refuse("its voxels cannot be read (is the file cut short?)");
    }
    image->data = block;  // freed with the image

    // Axis directions in DICOM's patient space (LPS); the file's are RAS.
    const nifti_dmat44& m = image->sform_code > 0 ? image->sto_xyz : image->qto_xyz;
    double axis[3][3], spacing[3];
    for (int a = 0; a < 3; ++a) {
        double v[3];
        if (image->sform_code > 0 || image->qform_code > 0) {
            v[0] = -m.m[0][a];
            v[1] = -m.m[1][a];
            v[2] = m.m[2][a];
        } else {
            // No orientation at all: the file's axes, scaled by its pixdim.
            const double pixdim[3] = {image->dx, image->dy, image->dz};
            for (int k = 0; k < 3; ++k)
                v[k] = k == a ? std::fabs(pixdim[a]) : 0.0;
        }
        spacing[a] = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (!(spacing[a] > 0) || !std::isfinite(spacing[a]))
            return refuse("its orientation has an axis of no length");
        for (int k = 0; k < 3; ++k)
            axis[a][k] = v[k] / spacing[a];
    }
    const double origin[3] = {-m.m[0][3], -m.m[1][3], m.m[2][3]};

    // Which file axis holds the slices: the one with the fewest voxels, as in
    // a series of slices; on a tie the header's slice dimension, else the third.
    const int64_t n[3] = {nx, ny, nz};
    int sliceAxis = 2;
    const int64_t fewest = std::min({nx, ny, nz});
    const int marked = image->slice_dim - 1;  // 1-based, 0 when unknown
    if (n[2] != fewest) {
        if (marked >= 0 && marked < 3 && n[marked] == fewest)
            sliceAxis = marked;
        else
            sliceAxis = n[0] == fewest ? 0 : 1;
    }
    // The in-plane axes in the order of the patient axis each mostly follows
    // (left before posterior before head), as a DICOM row precedes its column.
    int inPlane[2] = {sliceAxis == 0 ? 1 : 0, sliceAxis == 2 ? 1 : 2};
    if (dominantAxis(axis[inPlane[0]]) > dominantAxis(axis[inPlane[1]]))
        std::swap(inPlane[0], inPlane[1]);
    // Slices in increasing position, compared x first as the DICOM import sorts.
    bool reverseSlices = false;
    for (int k = 0; k < 3; ++k) {
        const double step = axis[sliceAxis][k] * spacing[sliceAxis];
        if (std::fabs(step) > 1e-6 * spacing[sliceAxis]) {
            reverseSlices = step < 0;
            break;
        }
    }

    // Storage: integer data without scaling keeps its values and width; scaled
    // or floating-point data becomes 16-bit: its values themselves when they
    // are whole numbers within 0..65535, else its range spread over 0..65535.
    const bool isFloat = image->datatype == DT_FLOAT32 || image->datatype == DT_FLOAT64;
    const double slope = image->scl_slope, inter = image->scl_inter;
    const bool scaled = std::isfinite(slope) && slope != 0 && !(slope == 1 && inter == 0);
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    bool whole = true;
    for (uint64_t i = 0; i < voxels; ++i) {
        double v;
        if (!storedValue(image.get(), i, &v))
            return refuse("its voxels are of a kind this program does not read");
        if (scaled)
            v = v * slope + inter;
        if (!std::isfinite(v))
            continue;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        whole = whole && v == std::floor(v);
    }
    if (!(highest >= lowest)) {
        lowest = 0;
        highest = 0;
    }
    const bool keepInteger = !scaled && !isFloat;
    const bool keepValues = keepInteger || (whole && lowest >= 0 && highest <= 65535);
    const double stretch = keepValues || highest == lowest ? 1.0 : 65535.0 / (highest - lowest);
    const double shift = keepValues ? 0.0 : lowest;
    if (!keepValues)
        std::cerr << "Import::ReadNIfTI() " << path << ": values " << lowest << " to " << highest
                  << " spread over 0 to 65535" << std::endl;

    size_t bytesPerVoxel = 2;
    data->dtype = DATRAW_USHORT;
    data->bits_allocated = 16;
    data->pf = 0;
    if (keepInteger) {
        bytesPerVoxel = static_cast<size_t>(image->nbyper);
        data->dtype = bytesPerVoxel == 1 ? DATRAW_UCHAR : bytesPerVoxel == 2 ? DATRAW_USHORT : DATRAW_UINT;
        data->bits_allocated = static_cast<UINT16>(8 * bytesPerVoxel);
        data->pf = lowest < 0 ? 1 : 0;
    }
    data->bits_stored = data->pf == 1 ? data->bits_allocated
                                      : std::min<UINT16>(data->bits_allocated, bitsFor(keepValues ? highest : 65535));
    data->highbit = static_cast<UINT16>(data->bits_stored - 1);
    data->slope = 1;
    data->intercept = 0;
    data->nfiles = 1;

    const UINT32 bytes = static_cast<UINT32>(voxels * bytesPerVoxel);
    if (!allocateVolumeBuffers(data, bytes, bytesPerVoxel))
        return refuse("the volume does not fit in memory");

    // x, y, z of the record against the file's axes.
    const int ax = inPlane[0], ay = inPlane[1], az = sliceAxis;
    data->dim[0] = static_cast<UINT32>(n[ax]);
    data->dim[1] = static_cast<UINT32>(n[ay]);
    data->dim[2] = static_cast<UINT32>(n[az]);
    const int64_t stride[3] = {1, nx, nx * ny};
    size_t out = 0;
    for (int64_t z = 0; z < n[az]; ++z) {
        const int64_t kz = reverseSlices ? n[az] - 1 - z : z;
        for (int64_t y = 0; y < n[ay]; ++y)
            for (int64_t x = 0; x < n[ax]; ++x, ++out) {
                const size_t index = static_cast<size_t>(x * stride[ax] + y * stride[ay] + kz * stride[az]);
                char* target = data->rawData + out * bytesPerVoxel;
                if (keepInteger) {
                    std::memcpy(target, static_cast<const char*>(image->data) + index * bytesPerVoxel,
                                bytesPerVoxel);
                    continue;
                }
                double v = 0;
                storedValue(image.get(), index, &v);
                if (scaled)
                    v = v * slope + inter;
                v = std::isfinite(v) ? (v - shift) * stretch : 0.0;
                if (std::isnan(v))
                    v = 0.0;  // a range too narrow for a finite stretch: 0 x infinity
                const UINT16 word = static_cast<UINT16>(std::clamp(std::floor(v + (keepValues ? 0.0 : 0.5)), 0.0,
                                                                   65535.0));
                std::memcpy(target, &word, 2);
            }
    }

    for (int k = 0; k < 3; ++k) {
        data->orientation[0][k] = static_cast<float>(axis[ax][k]);
        data->orientation[1][k] = static_cast<float>(axis[ay][k]);
    }
    data->orientation[2][0] = data->orientation[0][1] * data->orientation[1][2] -
                              data->orientation[0][2] * data->orientation[1][1];
    data->orientation[2][1] = data->orientation[0][2] * data->orientation[1][0] -
                              data->orientation[0][0] * data->orientation[1][2];
    data->orientation[2][2] = data->orientation[0][0] * data->orientation[1][1] -
                              data->orientation[0][1] * data->orientation[1][0];
    data->space[0] = static_cast<float>(spacing[ax]);
    data->space[1] = static_cast<float>(spacing[ay]);
    data->space[2] = static_cast<float>(spacing[az]);
    // The centre of the first voxel of the first slice, patient mm.
    const int64_t firstSlice = reverseSlices ? n[az] - 1 : 0;
    for (int k = 0; k < 3; ++k)
        data->image_position[k] =
            static_cast<float>(origin[k] + firstSlice * axis[az][k] * spacing[az]);
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (const char* ending : {".nii.gz", ".nii"})
        if (name.size() > std::strlen(ending) && name.compare(name.size() - std::strlen(ending), std::string::npos,
                                                              ending) == 0) {
            name.resize(name.size() - std::strlen(ending));
            break;
        }
    data->series_description = name;
    if (image->descrip[0] != '\0')
        data->patient = std::string(image->descrip, strnlen(image->descrip, sizeof image->descrip));
    return true;
}
