// Import of the real MR series: geometry, header values and voxels against what
// GDCM itself decodes from the files.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gdcmAttribute.h>
#include <gdcmImageReader.h>

#include "test_import_support.h"
#include "testData.h"

using importtest::CaseNameOf;
using importtest::hasDim;
using importtest::importPath;

namespace {

const float kMmTolerance = 1e-4f;      // spacing and positions, mm
const float kCosineTolerance = 1e-6f;  // direction cosines

struct DecodedFile {
    double position[3];  // Image Position (Patient), mm
    std::vector<char> pixels;
};

// Every file of `dir` decoded by GDCM, in increasing Image Position (Patient)
// (all real series here have one Series Number).
std::vector<DecodedFile> decodeSortedByPosition(const std::string& dir)
{
    std::vector<DecodedFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        gdcm::ImageReader reader;
        reader.SetFileName(entry.path().c_str());
        if (!reader.Read())
            continue;
        DecodedFile f;
        gdcm::Attribute<0x0020, 0x0032> ipp = {};  // Image Position (Patient)
        ipp.SetFromDataSet(reader.GetFile().GetDataSet());
        std::copy(ipp.GetValues(), ipp.GetValues() + 3, f.position);
        f.pixels.resize(reader.GetImage().GetBufferLength());
        reader.GetImage().GetBuffer(f.pixels.data());
        files.push_back(std::move(f));
    }
    std::stable_sort(files.begin(), files.end(), [](const DecodedFile& a, const DecodedFile& b) {
        return std::lexicographical_compare(a.position, a.position + 3, b.position, b.position + 3);
    });
    return files;
}

void expectOrientation(const DCMDataType* d, const float expected[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(d->orientation[r][c], expected[r][c], kCosineTolerance) << "row " << r << " col " << c;
}

}  // namespace

TEST(ImportRealData, AxialDirectoryWithMissingSlicesTakesMedianDistance)
{
    ORVO_REQUIRE_SHARED_DATA();
    const std::string dir = sharedDataPath("axial-fieldmap");
    auto im = importPath(dir);
    const DCMDataType* d = im.data;

    EXPECT_TRUE(hasDim(d, 64u, 64u, 18u));
    EXPECT_EQ(d->nfiles, 18u);
    // The median distance between slice centres (7.2 mm), not the 3 mm
    // Slice Thickness; half the slices of the acquisition are missing.
    EXPECT_NEAR(d->space[0], 3.0f, kMmTolerance);
    EXPECT_NEAR(d->space[1], 3.0f, kMmTolerance);
    EXPECT_NEAR(d->space[2], 7.2f, 1e-3f);
    EXPECT_EQ(d->buffer_length, 64u * 64u * 18u * 2u);
    EXPECT_EQ(d->dtype, DATRAW_USHORT);
    EXPECT_EQ(d->bits_allocated, 16u);
    EXPECT_EQ(d->bits_stored, 12u);
    EXPECT_EQ(d->highbit, 11u);
    EXPECT_EQ(d->pf, 0u);
    EXPECT_EQ(d->slope, 1.0f);
    EXPECT_EQ(d->intercept, 0.0f);
    EXPECT_EQ(d->patient.rfind("Upgrade Test^Rorden", 0), 0u) << d->patient;
    EXPECT_EQ(d->series_UID.rfind("1.3.12.2.1107.5.2.32.35389.2010072308355010673364888", 0), 0u);
    EXPECT_EQ(d->series_description.rfind("gre_field_mapping", 0), 0u);

    // Oblique axial: every dominant component is already positive, so the
    // voxels are the decoded slices in position order, untouched.
    const float orientation[3][3] = {{0.99850633f, -0.05233596f, -0.01568579f},
                                     {0.05232950f, 0.99862953f, -0.00082206f},
                                     {0.01570731f, 0.0f, 0.99987674f}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(d->orientation[0][c], orientation[0][c], kCosineTolerance);
        EXPECT_NEAR(d->orientation[1][c], orientation[1][c], kCosineTolerance);
        EXPECT_NEAR(d->orientation[2][c], orientation[2][c], 1e-4f);
    }
    const std::vector<DecodedFile> files = decodeSortedByPosition(dir);
    ASSERT_EQ(files.size(), 18u);
    for (size_t z = 0; z < files.size(); ++z) {
        ASSERT_EQ(files[z].pixels.size(), 64u * 64u * 2u);
        EXPECT_EQ(std::memcmp(d->rawData + z * files[z].pixels.size(), files[z].pixels.data(),
                              files[z].pixels.size()), 0) << "slice " << z;
    }
    EXPECT_NEAR(d->image_position[0], files[0].position[0], kMmTolerance);
    EXPECT_NEAR(d->image_position[1], files[0].position[1], kMmTolerance);
    EXPECT_NEAR(d->image_position[2], files[0].position[2], kMmTolerance);
    EXPECT_NEAR(d->location, -24.92996504932f, kMmTolerance);  // Slice Location of that file
    EXPECT_EQ(im.errors.find("Import::"), std::string::npos) << im.errors;
}

// Slice spacing of each real series against the distances between its slice
// positions (and the acquisition's own Spacing Between Slices where it has
// one): thick slices with gaps, contiguous slices, missing slices, frames.
struct SpacingCase {
    std::string name;     // entry of the shared data folder
    float spacing;        // mm between slice centres
    bool irregular;
    float minimum, maximum;
};

class RealSpacingTest : public testing::TestWithParam<SpacingCase> {};

TEST_P(RealSpacingTest, SpacingFromPositions)
{
    ORVO_REQUIRE_SHARED_DATA();
    const SpacingCase& c = GetParam();
    auto im = importPath(sharedDataPath(c.name));
    const SliceSpacing& s = im.import->getSliceSpacing();
    EXPECT_NEAR(im.data->space[2], c.spacing, 1e-3f);
    EXPECT_EQ(s.source, SliceSpacing::Positions);
    EXPECT_EQ(s.distances, im.data->dim[2] - 1);
    EXPECT_EQ(s.irregular, c.irregular);
    EXPECT_EQ(s.duplicates, 0u);
    EXPECT_NEAR(s.minimum, c.minimum, 1e-3f);
    EXPECT_NEAR(s.maximum, c.maximum, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Series, RealSpacingTest,
    testing::Values(SpacingCase{"sagittal-epi-classic", 2.2f, false, 2.2f, 2.2f},
                    SpacingCase{"sagittal-epi-enhanced.dcm", 2.2f, false, 2.2f, 2.2f},
                    SpacingCase{"axial-fieldmap-full", 3.6f, false, 3.6f, 3.6f},
                    SpacingCase{"axial-fieldmap", 7.2f, true, 3.6f, 18.0f},
                    SpacingCase{"sagittal-t1-mprage", 1.0f, false, 1.0f, 1.0f}),
    CaseNameOf());

TEST(ImportRealData, SagittalDirectoryReversesRowsOnly)
{
    ORVO_REQUIRE_SHARED_DATA();
    const std::string dir = sharedDataPath("sagittal-epi-classic");
    auto im = importPath(dir);
    const DCMDataType* d = im.data;

    ASSERT_TRUE(hasDim(d, 86u, 86u, 63u));
    EXPECT_NEAR(d->space[0], 2.23256f, kMmTolerance);
    EXPECT_NEAR(d->space[1], 2.23256f, kMmTolerance);
    EXPECT_NEAR(d->space[2], 2.2f, kMmTolerance);
    // Rows (0,1,0), columns (0,0,-1): the column direction flips, the normal
    // then points along +x and the slice order stays.
    const float orientation[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    expectOrientation(d, orientation);

    const std::vector<DecodedFile> files = decodeSortedByPosition(dir);
    ASSERT_EQ(files.size(), 63u);
    const size_t rowBytes = 86 * 2;
    for (size_t z = 0; z < files.size(); z += 7)
        for (size_t y = 0; y < 86; ++y)
            ASSERT_EQ(std::memcmp(d->rawData + (z * 86 + y) * rowBytes,
                                  files[z].pixels.data() + (85 - y) * rowBytes, rowBytes), 0)
                << "slice " << z << " row " << y;
}

TEST(ImportRealData, EnhancedFileTakesSpacingAndRescaleFromFunctionalGroups)
{
    ORVO_REQUIRE_SHARED_DATA();
    auto im = importPath(sharedDataPath("sagittal-epi-enhanced.dcm"));
    const DCMDataType* d = im.data;

    EXPECT_TRUE(hasDim(d, 86u, 86u, 63u));
    EXPECT_EQ(d->nfiles, 1u);
    EXPECT_NEAR(d->space[0], 2.23256f, kMmTolerance);
    EXPECT_NEAR(d->space[1], 2.23256f, kMmTolerance);
    EXPECT_NEAR(d->space[2], 2.2f, kMmTolerance);
    EXPECT_EQ(d->slope, 1.0f);
    EXPECT_EQ(d->intercept, 0.0f);
    EXPECT_EQ(d->location, 0.0f);  // Number of Frames present: Slice Location not read
    EXPECT_EQ(d->buffer_length, 86u * 86u * 63u * 2u);
    EXPECT_EQ(d->dtype, DATRAW_USHORT);
}

TEST(ImportRealData, SagittalDirectoryAndEnhancedFileEndWithOneOrientation)
{
    ORVO_REQUIRE_SHARED_DATA();
    auto classic = importPath(sharedDataPath("sagittal-epi-classic"));
    auto enhanced = importPath(sharedDataPath("sagittal-epi-enhanced.dcm"));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(classic.data->orientation[r][c], enhanced.data->orientation[r][c]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(classic.data->dim[i], enhanced.data->dim[i]);
        EXPECT_NEAR(classic.data->image_position[i], enhanced.data->image_position[i], kMmTolerance);
    }
}

TEST(ImportRealData, SingleTwoDimensionalFileIsOneSlice)
{
    ORVO_REQUIRE_SHARED_DATA();
    auto im = importPath(sharedDataPath("single-frame-12bit.dcm"));
    const DCMDataType* d = im.data;
    EXPECT_TRUE(hasDim(d, 384u, 384u, 1u));  // Slice Location present: one file
    EXPECT_EQ(d->nfiles, 1u);
    EXPECT_EQ(d->buffer_length, 384u * 384u * 2u);
    EXPECT_NEAR(d->space[2], 3.2f, kMmTolerance);
}

// The 1 mm T1 is large enough to be read by two threads, each counting the
// words of the slices it reads: the counts the enhancement takes are those of
// the whole volume (both threads' counts), and a cancel part-way leaves an
// empty record. Its voxels are checked against dcm2niix's conversion in the
// NIfTI tests.
TEST(ImportRealData, LargeSeriesCountsEveryWordAndCancelsPartWay)
{
    ORVO_REQUIRE_SHARED_DATA();
    const std::string dir = sharedDataPath("sagittal-t1-mprage");
    auto im = importPath(dir);
    const DCMDataType* d = im.data;
    ASSERT_EQ(d->dtype, DATRAW_USHORT);
    const std::vector<UINT32>& counts = im.import->getWordCounts();
    ASSERT_EQ(counts.size(), 65536u);
    std::vector<UINT32> recount(65536, 0);
    const size_t words = d->buffer_length / 2;
    for (size_t i = 0; i < words; ++i) {
        UINT16 w;
        std::memcpy(&w, d->rawData + 2 * i, 2);
        ++recount[w];
    }
    EXPECT_TRUE(counts == recount) << "the counts are not those of the voxels read";

    const DicomFolder folder = scanDICOMDirectory(dir);
    ASSERT_EQ(folder.series.size(), 1u);
    for (size_t stopAt : {size_t(1), size_t(40), size_t(120)}) {
        testing::internal::CaptureStderr();
        Import cancelled(folder, 0, [stopAt](size_t done, size_t) { return done < stopAt; });
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(cancelled.wasCancelled()) << "stopped at " << stopAt;
        importtest::expectEmptyRecord(cancelled.getDataStruct());
    }
}
