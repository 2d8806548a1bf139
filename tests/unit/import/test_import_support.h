// Helpers shared by the importer tests: running an import with its standard
// error captured, and reading voxels out of the record.
#ifndef ORVO_TEST_IMPORT_SUPPORT_H
#define ORVO_TEST_IMPORT_SUPPORT_H

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "orvoImport.h"

namespace importtest {

// An import kept alive with what it wrote to standard error.
struct Imported {
    std::unique_ptr<Import> import;
    DCMDataType* data = nullptr;
    std::string errors;
};

inline Imported importPath(const std::string& path)
{
    Imported result;
    testing::internal::CaptureStderr();
    result.import = std::make_unique<Import>(path);
    result.errors = testing::internal::GetCapturedStderr();
    result.data = result.import->getDataStruct();
    return result;
}

// Bytes per element of rawData for the record's storage type.
inline size_t bytesPerVoxel(const DCMDataType* d)
{
    switch (d->dtype) {
    case DATRAW_USHORT: return 2;
    case DATRAW_UINT:
    case DATRAW_FLOAT: return 4;
    case DATRAW_DOUBLE: return 8;
    default: return 1;
    }
}

// Element `index` of rawData, zero-extended (little-endian host).
inline uint64_t element(const DCMDataType* d, size_t index)
{
    uint64_t v = 0;
    const size_t n = bytesPerVoxel(d);
    std::memcpy(&v, d->rawData + index * n, n);
    return v;
}

// Voxel (x, y, z) of the record, zero-extended.
inline uint64_t voxel(const DCMDataType* d, unsigned x, unsigned y, unsigned z)
{
    return element(d, x + size_t(d->dim[0]) * (y + size_t(d->dim[1]) * z));
}

// Whether the record holds nx x ny x nz voxels; says what it holds if not.
inline testing::AssertionResult hasDim(const DCMDataType* d, UINT32 nx, UINT32 ny, UINT32 nz)
{
    if (d->dim[0] == nx && d->dim[1] == ny && d->dim[2] == nz)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "dim " << d->dim[0] << " x " << d->dim[1] << " x " << d->dim[2]
                                       << ", expected " << nx << " x " << ny << " x " << nz;
}

// `text` with every character a test name cannot hold replaced by '_'.
inline std::string asTestName(std::string text)
{
    for (char& ch : text)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return text;
}

// Names a parameterised test's instance after its case's `name`.
struct CaseNameOf {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return asTestName(info.param.name);
    }
};

// A record of zero size: nothing was read.
inline void expectEmptyRecord(const DCMDataType* d)
{
    EXPECT_EQ(d->dim[0], 0u);
    EXPECT_EQ(d->dim[1], 0u);
    EXPECT_EQ(d->dim[2], 0u);
    EXPECT_EQ(d->buffer_length, 0u);
    EXPECT_EQ(d->rawData, nullptr);
    EXPECT_EQ(d->controlVolume, nullptr);
}

}  // namespace importtest

#endif
