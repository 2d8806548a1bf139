// NIfTI import: the files dcm2niix makes from the real series import to the
// same voxels as the series themselves; written files of every storage kind
// keep their values; 4D, 2D, cut and unreadable files.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nifti1.h>
#include <zlib.h>

#include "orvoEnhance.h"
#include "test_import_support.h"
#include "testData.h"

using importtest::voxel;

namespace {

namespace fs = std::filesystem;

// An import of a NIfTI file with what it wrote to standard error.
struct NiftiImported {
    // Holds the result of ImportNIfTI and deletes it when the struct goes out of scope, so a test
    // keeps the whole NiftiImported in a variable for as long as it reads `data`.
    std::unique_ptr<Import> import;
    // Fetched from `import`, and null when ImportNIfTI returned null; tests assert on it before
    // they read a voxel.
    DCMDataType* data = nullptr;
    // `reason` is filled by ImportNIfTI through a pointer, `errors` is the captured standard error
    // text; a refusal is judged by the first, a notice about a successful import by the second.
    std::string reason, errors;
};

NiftiImported importNifti(const std::string& path)
{
    NiftiImported result;
    // The capture spans just the import call and has to be ended by GetCapturedStderr before
    // another one starts, since GoogleTest allows one capture of a stream at a time.
    testing::internal::CaptureStderr();
    result.import.reset(Import::ImportNIfTI(path, &result.reason));
    result.errors = testing::internal::GetCapturedStderr();
    if (result.import)
        result.data = result.import->getDataStruct();
    return result;
}

// =============================================================================
// dcm2niix's files against the DICOM import
// =============================================================================

// Runs dcm2niix on `series` into a scratch folder; the path of the volume it
// wrote, or empty.
std::string convertWithDcm2niix(const std::string& series, bool gzip)
{
    // The "-gz" ending gives the plain and the gzipped conversion of one series separate folders,
    // so the existence check below cannot be met by the other variant's folder.
    const std::string out = makeScratchDir("dcm2niix-" + fs::path(series).filename().string() + (gzip ? "-gz" : ""));
    // `-f volume` fixes the output name so that the path can be predicted, `-b n` leaves out the
    // JSON sidecar, and the single quotes keep paths with spaces in one piece.
    const std::string command = "dcm2niix -b n -z " + std::string(gzip ? "y" : "n") + " -f volume -o '" + out +
                                "' '" + series + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return "";
    const std::string path = out + (gzip ? "/volume.nii.gz" : "/volume.nii");
    // An exit status of 0 does not prove that a file of exactly this name was written, so the path
    // is returned only if it exists.
    return fs::exists(path) ? path : "";
}

struct Dcm2niixCase {
    std::string series;
    bool gzip;
    bool sameSliceSpacing;  // false where the slices lie unevenly (NIfTI holds one spacing)
};

class Dcm2niixTest : public testing::TestWithParam<Dcm2niixCase> {};

TEST_P(Dcm2niixTest, SameVoxelsAsTheDicomImport)
{
    ORVO_REQUIRE_SHARED_DATA();
    const Dcm2niixCase& c = GetParam();
    // Without the converter the case is skipped, except where the shared data is required: there a
    // silent skip would hide that nothing was compared, so it fails.
    if (std::system("command -v dcm2niix > /dev/null 2>&1") != 0) {
        if (sharedDataRequired())
            FAIL() << "dcm2niix not found (tools/install-deps.sh --test installs it)";
        GTEST_SKIP() << "dcm2niix not found";
    }
    const std::string nifti = convertWithDcm2niix(sharedDataPath(c.series), c.gzip);
    ASSERT_FALSE(nifti.empty()) << "dcm2niix wrote nothing for " << c.series;

    // Both imports stay in local variables to the end of the test, because `a`, `b` and the
    // Enhance objects all work on their records.
    auto dicom = importtest::importPath(sharedDataPath(c.series));
    auto nii = importNifti(nifti);
    ASSERT_NE(nii.data, nullptr) << nii.reason;
    const DCMDataType* a = dicom.data;
    const DCMDataType* b = nii.data;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(b->dim[i], a->dim[i]) << "dim " << i;
    EXPECT_NEAR(b->space[0], a->space[0], 1e-3f);
    EXPECT_NEAR(b->space[1], a->space[1], 1e-3f);
    if (c.sameSliceSpacing) {
        EXPECT_NEAR(b->space[2], a->space[2], 1e-3f);
    }
    // Type and length are asserted, not just expected: memcmp below reads a->buffer_length bytes
    // from both buffers and would run past a shorter one.
    ASSERT_EQ(b->dtype, a->dtype);
    ASSERT_EQ(b->buffer_length, a->buffer_length);
    EXPECT_EQ(std::memcmp(b->rawData, a->rawData, a->buffer_length), 0) << "voxels differ";
    // Each axis follows the same patient axis the same way (the reorientation
    // negates only the dominant component of a direction, so the small ones
    // keep the signs each file's own directions had), and the enhancement
    // treats both alike.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::fabs(b->orientation[r][k]), std::fabs(a->orientation[r][k]), 0.01f)
                << "orientation row " << r << " component " << k;
    // The comparison of the imported voxels has to come before this step. `a` and `b` still point
    // to the two records handed to Enhance, so the last memcmp looks at rawData as it is
    // afterwards.
    Enhance ea(dicom.data);
    Enhance eb(nii.data);
    EXPECT_EQ(std::memcmp(b->rawData, a->rawData, a->buffer_length), 0) << "enhanced voxels differ";
}

INSTANTIATE_TEST_SUITE_P(RealSeries, Dcm2niixTest,
                         testing::Values(Dcm2niixCase{"sagittal-t1-mprage", false, true},
                                         Dcm2niixCase{"axial-fieldmap", true, false},
                                         Dcm2niixCase{"sagittal-epi-classic", true, true}),
                         [](const testing::TestParamInfo<Dcm2niixCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "axial-fieldmap" with gzip becomes "axial_fieldmap_gz".
                             // The cast to unsigned char is needed because isalnum is undefined
                             // for negative values.
                             std::string n = info.param.series + (info.param.gzip ? "_gz" : "");
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// =============================================================================
// Written files
// =============================================================================

// A NIfTI-1 file of nx x ny x nz (x nt) voxels whose axes run left, posterior
// and up (so that the import turns nothing), voxel (i, j, k, t) = value(i, j, k, t).
struct NiftiSpec {
    // No case changes nx, ny or nz except the flat file, so the tests use 6, 5, 4 and the
    // resulting 120 voxels as plain numbers.
    int nx = 6, ny = 5, nz = 4, nt = 1;
    // Goes into dim[0]. Raising nt alone would append voxels without declaring a fourth dimension,
    // so a 4D case sets both.
    int ndim = 3;
    short datatype = DT_INT16;
    // In NIfTI-1 a slope of 0 means that no scaling applies, so by default the stored numbers are
    // the values.
    float slope = 0, inter = 0;
    // Three different spacings, so that two swapped axes show up in the geometry checks.
    double spacing[3] = {0.5, 0.75, 2.0};
    // Each index has its own decimal digit: voxel (5, 4, 3) of the first volume is 345, of the
    // second 1345. No two voxels share a value, so a misplaced one is noticed.
    std::function<double(int, int, int, int)> value = [](int i, int j, int k, int t) {
        return i + 10 * j + 100 * k + 1000 * t;
    };
};

std::vector<char> niftiBytes(const NiftiSpec& s)
{
    nifti_1_header h;
    // Zeroing also leaves qform_code at 0, which makes the sform set below the only orientation in
    // the file.
    std::memset(&h, 0, sizeof h);
    h.sizeof_hdr = 348;
    h.dim[0] = static_cast<short>(s.ndim);
    h.dim[1] = static_cast<short>(s.nx);
    h.dim[2] = static_cast<short>(s.ny);
    h.dim[3] = static_cast<short>(s.nz);
    h.dim[4] = static_cast<short>(s.nt);
    for (int d = 5; d < 8; ++d)
        h.dim[d] = 1;
    h.datatype = s.datatype;
    // Types not named here count as 4 bytes, which fits DT_INT32, DT_UINT32 and DT_FLOAT32. A new
    // type of another size needs its own branch here and in the switch below.
    const int bytes = s.datatype == DT_UINT8 || s.datatype == DT_INT8 ? 1
                      : s.datatype == DT_INT16 || s.datatype == DT_UINT16 ? 2
                      : s.datatype == DT_FLOAT64 ? 8 : 4;
    h.bitpix = static_cast<short>(8 * bytes);
    h.pixdim[0] = 1;
    for (int a = 0; a < 3; ++a)
        h.pixdim[a + 1] = static_cast<float>(s.spacing[a]);
    h.pixdim[4] = 1;
    // 348 header bytes plus the 4 extension bytes; it must equal the size `out` starts with, or
    // the voxels would be read from the wrong place.
    h.vox_offset = 352;
    h.scl_slope = s.slope;
    h.scl_inter = s.inter;
    h.sform_code = 1;
    // RAS: i towards the left (-x), j towards the back (-y), k up.
    h.srow_x[0] = static_cast<float>(-s.spacing[0]);
    h.srow_y[1] = static_cast<float>(-s.spacing[1]);
    h.srow_z[2] = static_cast<float>(s.spacing[2]);
    // The origin is given in RAS, x to the right and y to the front. The record uses LPS, so (10,
    // 20, -30) comes back as (-10, -20, -30).
    h.srow_x[3] = 10;
    h.srow_y[3] = 20;
    h.srow_z[3] = -30;
    // Copies the terminating zero too. This magic marks a single file with header and voxels
    // together.
    std::memcpy(h.magic, "n+1", 4);
    // The last 4 bytes stay 0, which says that no header extension follows.
    std::vector<char> out(352, 0);
    std::memcpy(out.data(), &h, sizeof h);
    // NIfTI stores the first index fastest, so i is the innermost loop and t the outermost; the
    // first volume is then one unbroken block right after the header.
    for (int t = 0; t < s.nt; ++t)
        for (int k = 0; k < s.nz; ++k)
            for (int j = 0; j < s.ny; ++j)
                for (int i = 0; i < s.nx; ++i) {
                    const double v = s.value(i, j, k, t);
                    // Room for the widest type, a double; just the first `bytes` of it are
                    // appended. Values are stored in the host's byte order, like the header, so
                    // the two agree.
                    char b[8];
                    switch (s.datatype) {
                    case DT_UINT8: { uint8_t x = uint8_t(v); std::memcpy(b, &x, 1); break; }
                    case DT_INT8: { int8_t x = int8_t(v); std::memcpy(b, &x, 1); break; }
                    case DT_INT16: { int16_t x = int16_t(v); std::memcpy(b, &x, 2); break; }
                    case DT_UINT16: { uint16_t x = uint16_t(v); std::memcpy(b, &x, 2); break; }
                    case DT_INT32: { int32_t x = int32_t(v); std::memcpy(b, &x, 4); break; }
                    case DT_UINT32: { uint32_t x = uint32_t(v); std::memcpy(b, &x, 4); break; }
                    case DT_FLOAT32: { float x = float(v); std::memcpy(b, &x, 4); break; }
                    default: { std::memcpy(b, &v, 8); break; }
                    }
                    out.insert(out.end(), b, b + bytes);
                }
    return out;
}

std::string writeNifti(const std::string& dir, const std::string& name, const NiftiSpec& s)
{
    const std::vector<char> bytes = niftiBytes(s);
    const std::string path = dir + "/" + name;
    // The length test comes first because name.size() - 3 would wrap around for a shorter name.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0) {
        gzFile f = gzopen(path.c_str(), "wb");
        gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(f);
    } else {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when the path is returned and callers can cut it straight away.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return path;
}

struct StorageCase {
    std::string name;
    // Changes a default NiftiSpec in place; an empty function tests the defaults, signed 16-bit
    // voxels without scaling.
    std::function<void(NiftiSpec&)> setUp;
    DataType dtype;
    std::function<uint64_t(int, int, int)> expected;  // voxel (x, y, z) of the record
    std::string stderrPart;                           // on standard error, when not empty
};

// The UInt8 case brings its own formula because the default values reach 345 and would overflow a
// byte: i + 6j + 30k numbers the 120 voxels from 0 to 119.
std::vector<StorageCase> storageCases()
{
    // The default value function at t = 0, as the record should hold it; it also serves the 4D
    // case, where the first volume is the one imported.
    auto plain = [](int i, int j, int k) { return uint64_t(i + 10 * j + 100 * k); };
    return {
        {"Int16", [](NiftiSpec&) {}, DATRAW_USHORT, plain, ""},
        {"Int16Gzipped", [](NiftiSpec&) {}, DATRAW_USHORT, plain, ""},
        {"UInt8", [](NiftiSpec& s) { s.datatype = DT_UINT8; s.value = [](int i, int j, int k, int) { return i + 6 * j + 30 * k; }; },
         DATRAW_UCHAR, [](int i, int j, int k) { return uint64_t(i + 6 * j + 30 * k); }, ""},
        {"UInt16", [](NiftiSpec& s) { s.datatype = DT_UINT16; }, DATRAW_USHORT, plain, ""},
        {"Int32", [](NiftiSpec& s) { s.datatype = DT_INT32; }, DATRAW_UINT, plain, ""},
        {"WholeFloats", [](NiftiSpec& s) { s.datatype = DT_FLOAT32; }, DATRAW_USHORT, plain, ""},
        {"ScaledInt16",
         [](NiftiSpec& s) {
             // Stored 345 becomes 2 * 345 + 5 = 695. The scaled values are still whole numbers, so
             // they are expected as they are, not spread over the range.
             s.slope = 2;
             s.inter = 5;
         },
         DATRAW_USHORT, [](int i, int j, int k) { return uint64_t(2 * (i + 10 * j + 100 * k) + 5); }, ""},
        {"FractionalFloats",
         [](NiftiSpec& s) {
             // The values run from -0.25 to 0.75. The lowest should become 0 and the highest
             // 65535; voxel (1, 0, 0) lies 1/345 up the range, at 189.96, and is expected as 190.
             s.datatype = DT_FLOAT32;
             s.value = [](int i, int j, int k, int) { return (i + 10 * j + 100 * k) / 345.0 - 0.25; };
         },
         DATRAW_USHORT,
         [](int i, int j, int k) {
             // 0 .. 345 spread over 0 .. 65535, rounded.
             return uint64_t(std::floor((i + 10 * j + 100 * k) * 65535.0 / 345.0 + 0.5));
         },
         "spread over 0 to 65535"},
        {"FourDimensionsFirstVolume",
         [](NiftiSpec& s) {
             // Values of the second volume start at 1000, so an import that took the wrong volume
             // would fail on its first voxel.
             s.ndim = 4;
             s.nt = 3;
         },
         DATRAW_USHORT, plain, "holds 3 volumes; the first is imported"},
    };
}

class NiftiStorageTest : public testing::TestWithParam<StorageCase> {};

TEST_P(NiftiStorageTest, ValuesAndGeometry)
{
    const StorageCase& c = GetParam();
    NiftiSpec s;
    c.setUp(s);
    const std::string dir = makeScratchDir("nifti-" + c.name);
    const std::string path = writeNifti(dir, c.name + (c.name.find("Gzipped") != std::string::npos ? ".nii.gz" : ".nii"), s);
    auto nii = importNifti(path);
    ASSERT_NE(nii.data, nullptr) << nii.reason << "\n" << nii.errors;
    const DCMDataType* d = nii.data;
    EXPECT_EQ(d->dim[0], 6u);
    EXPECT_EQ(d->dim[1], 5u);
    EXPECT_EQ(d->dim[2], 4u);
    EXPECT_NEAR(d->space[0], 0.5f, 1e-6f);
    EXPECT_NEAR(d->space[1], 0.75f, 1e-6f);
    EXPECT_NEAR(d->space[2], 2.0f, 1e-6f);
    EXPECT_EQ(d->dtype, c.dtype);
    // The description is the file name without its extension; for "Int16Gzipped.nii.gz" both
    // parts, ".nii" and ".gz", have to go.
    EXPECT_EQ(d->series_description, c.name);
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(voxel(d, x, y, z), c.expected(x, y, z)) << "(" << x << ", " << y << ", " << z << ")";
    // Axes left, posterior, up: nothing turned; the first voxel's centre is
    // the file's origin in patient space (LPS).
    EXPECT_NEAR(d->orientation[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(d->orientation[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(d->orientation[2][2], 1.0f, 1e-6f);
    EXPECT_NEAR(d->image_position[0], -10.0f, 1e-5f);
    EXPECT_NEAR(d->image_position[1], -20.0f, 1e-5f);
    EXPECT_NEAR(d->image_position[2], -30.0f, 1e-5f);
    ASSERT_NE(d->controlVolume, nullptr);
    // The last of four entries for each of the 6 * 5 * 4 voxels, index 479.
    EXPECT_EQ(d->controlVolume[4 * 6 * 5 * 4 - 1], 0);
    // Cases with an empty text do not demand silence on standard error; they leave it unchecked.
    if (!c.stderrPart.empty()) {
        EXPECT_NE(nii.errors.find(c.stderrPart), std::string::npos) << nii.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NiftiStorageTest, testing::ValuesIn(storageCases()),
                         [](const testing::TestParamInfo<StorageCase>& info) { return info.param.name; });

// Axes running right and forward are turned as a DICOM series would be.
TEST(NiftiOrientation, RightAndAnteriorAxesAreTurned)
{
    NiftiSpec s;
    std::vector<char> bytes = niftiBytes(s);
    nifti_1_header h;
    std::memcpy(&h, bytes.data(), sizeof h);
    // Positive entries in the RAS rows reverse i and j against the default file while their sizes,
    // and so the spacing, stay the same. The stored voxels are not touched.
    h.srow_x[0] = 0.5f;   // i towards the right
    h.srow_y[1] = 0.75f;  // j towards the front
    std::memcpy(bytes.data(), &h, sizeof h);
    const std::string path = makeScratchDir("nifti-turned") + "/turned.nii";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    auto nii = importNifti(path);
    ASSERT_NE(nii.data, nullptr) << nii.reason;
    // The x and y indices are mirrored and z is kept: record voxel (0, 0, 0) is file voxel (5, 4,
    // 0), value 45.
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(voxel(nii.data, x, y, z), uint64_t((5 - x) + 10 * (4 - y) + 100 * z));
}

// Files that are refused with a reason, and nothing imported.
struct RefusedCase {
    std::string name;
    // Puts the file into `dir` and returns the path to import; the Missing case returns a path
    // where nothing was written.
    std::function<std::string(const std::string& dir)> make;
    // Only a part of the message, looked up with find, so the rest of the wording may change.
    std::string reason;
};

std::vector<RefusedCase> refusedCases()
{
    return {
        {"TwoDimensional",
         [](const std::string& dir) {
             // ndim stays 3, so the header still declares three dimensions; it is the single slice
             // that has to be refused.
             NiftiSpec s;
             s.nz = 1;
             return writeNifti(dir, "flat.nii", s);
         },
         "it holds no 3D volume"},
        {"CutShort",
         [](const std::string& dir) {
             const std::string path = writeNifti(dir, "cut.nii", NiftiSpec());
             // Leaves the header whole: 592 bytes become 492, enough for 70 of the 120 voxels, so
             // the failure comes while reading voxels.
             fs::resize_file(path, fs::file_size(path) - 100);
             return path;
         },
         "its voxels cannot be read"},
        {"GzipCutShort",
         [](const std::string& dir) {
             // Where a halved gzip stream breaks off depends on the compression, so the expected
             // text is the short "cannot be read", without saying what could not be read.
             const std::string path = writeNifti(dir, "cut.nii.gz", NiftiSpec());
             fs::resize_file(path, fs::file_size(path) / 2);
             return path;
         },
         "cannot be read"},
        {"TextFile",
         [](const std::string& dir) {
             // 13 bytes of text, far less than the 348 of a header.
             std::ofstream(dir + "/notes.nii") << "not a volume\n";
             return dir + "/notes.nii";
         },
         "it is not a readable NIfTI file"},
        {"Missing", [](const std::string& dir) { return dir + "/gone.nii"; }, "it is not a readable NIfTI file"},
        {"ComplexVoxels",
         [](const std::string& dir) {
             NiftiSpec s;
             s.datatype = DT_COMPLEX64;
             // Starts from a valid 16-bit file and edits its header, because niftiBytes would
             // count a complex voxel as 4 bytes.
             std::vector<char> bytes = niftiBytes(NiftiSpec());
             nifti_1_header h;
             std::memcpy(&h, bytes.data(), sizeof h);
             h.datatype = DT_COMPLEX64;
             // Two 4-byte floats, real and imaginary part, for each voxel.
             h.bitpix = 64;
             std::memcpy(bytes.data(), &h, sizeof h);
             // Extends the voxels to the full 960 bytes the new type needs, so that the file is
             // refused for its type and not for being too short.
             bytes.resize(352 + 6 * 5 * 4 * 8, 0);
             const std::string path = dir + "/complex.nii";
             std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
             return path;
         },
         "of a kind this program does not read"},
    };
}

class NiftiRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(NiftiRefusedTest, ReasonAndNothingImported)
{
    const RefusedCase& c = GetParam();
    // Each case gets its own folder, so no file left by another case can stand in for the one
    // under test.
    const std::string path = c.make(makeScratchDir("nifti-refused-" + c.name));
    auto nii = importNifti(path);
    // Neither check stops the test, so an unexpected import still reports the reason text.
    EXPECT_EQ(nii.import, nullptr);
    EXPECT_NE(nii.reason.find(c.reason), std::string::npos) << "reason: " << nii.reason;
}

INSTANTIATE_TEST_SUITE_P(Files, NiftiRefusedTest, testing::ValuesIn(refusedCases()),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
